#include "app/QtDialogs.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// Our texts break lines with CR LF; Qt's boxes want LF.
QString forDisplay(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString orProgramTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Tarvel") : title;
}

QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Dialogs::Answer QtDialogs::message(
    const QString &text, Buttons buttons, Icon icon, const QString &title, Answer defaultButton)
{
    QMessageBox box(owner());
    box.setObjectName(QStringLiteral("MsgBox"));
    box.setWindowTitle(orProgramTitle(title));
    box.setText(forDisplay(text));
    box.setIcon(boxIcon(icon));
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (defaultButton) {
    case Answer::No:
        if (box.button(QMessageBox::No))
            box.setDefaultButton(QMessageBox::No);
        break;
    case Answer::Cancel:
        if (box.button(QMessageBox::Cancel))
            box.setDefaultButton(QMessageBox::Cancel);
        break;
    case Answer::Ok:
    case Answer::Yes:
        break; // the first button, as the box has it anyway
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        // Esc or the close box: OK for a plain message, otherwise the most careful answer.
        return buttons == Buttons::Ok      ? Answer::Ok
               : buttons == Buttons::YesNo ? Answer::No
                                           : Answer::Cancel;
    }
}

int QtDialogs::choose(const QString &text,
                      const QStringList &buttons,
                      Icon icon,
                      const QString &title)
{
    QMessageBox box(owner());
    box.setWindowTitle(orProgramTitle(title));
    box.setText(forDisplay(text));
    box.setIcon(boxIcon(icon));
    QList<QAbstractButton *> pressable;
    for (const QString &caption : buttons)
        pressable.append(box.addButton(caption, QMessageBox::ActionRole));
    if (!pressable.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(pressable.constFirst()));
    box.exec();
    return int(pressable.indexOf(box.clickedButton()));
}

std::optional<QString>
QtDialogs::input(const QString &prompt, const QString &title, const QString &defaultAnswer)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(
        owner(), orProgramTitle(title), forDisplay(prompt), QLineEdit::Normal, defaultAnswer, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

std::optional<QString> QtDialogs::openFile(const FileRequest &request)
{
    return showFileDialog(request, false);
}

std::optional<QString> QtDialogs::saveFile(const FileRequest &request)
{
    return showFileDialog(request, true);
}

std::optional<QString> QtDialogs::showFileDialog(const FileRequest &request, bool save)
{
    QFileDialog dialog(owner(), request.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks about overwriting itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<Dialogs::Font> QtDialogs::chooseFont(const Font &preset)
{
    QFont initial(preset.family);
    if (preset.pointSize > 0)
        initial.setPointSizeF(preset.pointSize);
    // Without a style name the dialog looks for "Normal" or "Regular" and, in a
    // family whose plain face is "Book", falls back to the first of the list.
    if (!preset.style.isEmpty())
        initial.setStyleName(preset.style);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, owner());
    if (!ok)
        return std::nullopt;
    return Font{chosen.family(), chosen.pointSizeF(), QFontInfo(chosen).styleName()};
}

QStringList QtDialogs::nameFilters(const QString &filter)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        description.remove(trailingPatterns);
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            // "*.*" means every file on Windows; here it would miss names without a dot.
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        if (patterns.isEmpty())
            continue;
        result.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                      + QLatin1Char(')'));
    }
    return result;
}
