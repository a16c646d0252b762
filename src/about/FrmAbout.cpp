#include "about/FrmAbout.h"

#include "about/AboutHost.h"
#include "about/AboutTexts.h"
#include "about/CodeWords.h"
#include "core/Colours.h"
#include "core/Dialogs.h"
#include "core/Twips.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

namespace {
const QColor DarkBlue(0, 0, 192);
const QColor Cyan(0, 255, 255);
const QColor VioletBlue(128, 128, 255);

constexpr int CreditsHeight = 11655; // twips
constexpr int ViewportHeight = 3855;

// The machine's counterparts of the fonts the window was drawn with.
QFont sansFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont monospaceFont(double points)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(points);
    return font;
}

QFont linkFont()
{
    QFont font = sansFont(8.25);
    font.setUnderline(true);
    return font;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

bool isLeftButton(QEvent *event)
{
    return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
}

// Where the text of `text` that differs from `other` begins.
qsizetype firstDifference(const QString &text, const QString &other)
{
    qsizetype i = 0;
    while (i < text.size() && i < other.size() && text.at(i) == other.at(i))
        ++i;
    return i;
}
} // namespace

FrmAbout::FrmAbout(Context context, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_context(std::move(context))
    , m_scroll(CreditsHeight, ViewportHeight)
{
    if (!m_context.openUrl) {
        m_context.openUrl = [](const QUrl &url) {
            return QDesktopServices::openUrl(url);
        };
    }
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(Twips::toPixels(8175), Twips::toPixels(4245));
    setBackground(this, DarkBlue);
    // Labels without a font of their own use the window's.
    setFont(sansFont(8.25));
    setMouseTracking(true);
    buildControls();

    if (owner) {
        const QRect over = owner->window()->frameGeometry();
        move(over.center() - rect().center());
    }

    // Load
    m_lblVersion->setText(AboutTexts::versionCaption());
    m_lblVersion->adjustSize();
    // Right-aligned: a caption wider than the window's edge allows grows leftward.
    const int versionRight = width() - Twips::toPixels(150);
    if (m_lblVersion->geometry().right() > versionRight)
        m_lblVersion->move(versionRight - m_lblVersion->width() + 1, m_lblVersion->y());
    m_lblProductName->setText(AboutTexts::productName());
    m_lblProductName->adjustSize();

    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(CreditsInterval);
    connect(m_Timer1, &QTimer::timeout, this, &FrmAbout::tickCredits);
    m_Timer1->start();
    m_Timer2 = new QTimer(this);
    m_Timer2->setObjectName(QStringLiteral("Timer2"));
    m_Timer2->setInterval(WaveInterval);
    connect(m_Timer2, &QTimer::timeout, this, &FrmAbout::tickWave);
    m_Timer2->start();
}

FrmAbout::~FrmAbout() = default;

QLabel *FrmAbout::addLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent ? parent : this);
    label->setObjectName(QString::fromUtf8(name));
    // Addresses and names show as written, and the text starts at the top left.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Pointing at or clicking a control is that control's business alone.
    label->setMouseTracking(true);
    label->installEventFilter(this);
    return label;
}

void FrmAbout::buildControls()
{
    m_txtCheat = new QLineEdit(this);
    m_txtCheat->setObjectName(QStringLiteral("txtCheat"));
    m_txtCheat->setGeometry(Twips::rect(4560, 3000, 1935, 285));
    m_txtCheat->setReadOnly(true);
    m_txtCheat->setFocusPolicy(Qt::NoFocus);
    setBackground(m_txtCheat, DarkBlue);
    setTextColour(m_txtCheat, Colours::navy());
    m_txtCheat->setMouseTracking(true);
    m_txtCheat->installEventFilter(this);
    m_txtCheat->hide();

    m_picTextViewer = new QWidget(this);
    m_picTextViewer->setObjectName(QStringLiteral("picTextViewer"));
    m_picTextViewer->setGeometry(Twips::rect(15, 360, 2775, ViewportHeight));
    setBackground(m_picTextViewer, Colours::navy());
    m_picTextViewer->setMouseTracking(true);
    m_picTextViewer->installEventFilter(this);

    m_txtAboutInfo = addLabel("txtAboutInfo", AboutTexts::credits(), m_picTextViewer);
    m_txtAboutInfo->setGeometry(Twips::rect(120, 0, 2775, CreditsHeight));
    m_txtAboutInfo->setFont(monospaceFont(9.75));
    setBackground(m_txtAboutInfo, Colours::navy());
    setTextColour(m_txtAboutInfo, Qt::white);

    m_lblTorvil = addLabel("lblTorvil", AboutTexts::creditsHeading());
    m_lblTorvil->setGeometry(Twips::rect(0, 0, 2790, 375));
    QFont heading = sansFont(9.75, true);
    heading.setItalic(true);
    heading.setUnderline(true);
    m_lblTorvil->setFont(heading);
    setBackground(m_lblTorvil, Colours::navy());
    setTextColour(m_lblTorvil, Qt::white);

    m_lblVersion = addLabel("lblVersion", QString());
    m_lblVersion->move(Twips::toPixels(6825), Twips::toPixels(900));
    m_lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_lblVersion->setFont(sansFont(9.75, true));
    setTextColour(m_lblVersion, Cyan);

    m_lblProductName = addLabel("lblProductName", QString());
    m_lblProductName->move(Twips::toPixels(6240), Twips::toPixels(240));
    m_lblProductName->setFont(sansFont(15.75, true));
    setTextColour(m_lblProductName, Qt::white);

    m_Metka1 = addLabel("Метка1", AboutTexts::description());
    m_Metka1->setGeometry(Twips::rect(2880, 1440, 5055, 1575));
    m_Metka1->setWordWrap(true);
    setTextColour(m_Metka1, Colours::inactive());

    m_lbl2 = addLabel("lbl2", DedicationWave::restingCaption());
    m_lbl2->setGeometry(Twips::rect(3840, 600, 4095, 255));
    m_lbl2->setFont(monospaceFont(9.75));
    setTextColour(m_lbl2, VioletBlue);

    m_Stroka1 = new QWidget(this);
    m_Stroka1->setObjectName(QStringLiteral("Строка1"));
    m_Stroka1->setGeometry(
        Twips::toPixels(2760), Twips::toPixels(3360), Twips::toPixels(8190 - 2760), 1);
    setBackground(m_Stroka1, Qt::white);

    const QColor highlighted = QApplication::palette().color(QPalette::HighlightedText);
    m_lblDisclaimer = addLabel("lblDisclaimer", AboutTexts::rightsNotice());
    m_lblDisclaimer->setGeometry(Twips::rect(2910, 3555, 4815, 225));
    setTextColour(m_lblDisclaimer, Qt::white);
    m_Label1 = addLabel("Label1", AboutTexts::authorLine());
    m_Label1->setGeometry(Twips::rect(2910, 3810, 2595, 255));
    setTextColour(m_Label1, highlighted);
    m_Label4 = addLabel("Label4", AboutTexts::webPageLine());
    m_Label4->setGeometry(Twips::rect(5535, 3810, 1755, 255));
    setTextColour(m_Label4, highlighted);

    // The hidden links, each over the words of the line it stands for, drawn in
    // the same font so that its letters cover theirs.
    m_Label2 = addLabel("Label2", AboutTexts::questSiteLink());
    m_Label2->resize(Twips::toPixels(1335), Twips::toPixels(255));
    placeLinkOver(m_Label2,
                  m_lblDisclaimer,
                  firstDifference(AboutTexts::rightsNotice(), AboutTexts::rightsNoticeBlanked()));
    m_label3 = addLabel("label3", AboutTexts::authorAddress());
    m_label3->resize(Twips::toPixels(1455), Twips::toPixels(255));
    placeLinkOver(m_label3, m_Label1, m_Label1->text().lastIndexOf(AboutTexts::authorAddress()));
    m_Label5 = addLabel("Label5", AboutTexts::webPageLink());
    m_Label5->resize(Twips::toPixels(1305), Twips::toPixels(255));
    placeLinkOver(m_Label5, m_Label4, m_Label4->text().lastIndexOf(AboutTexts::productName()));
    for (QLabel *link : {m_Label2, m_label3, m_Label5}) {
        link->setFont(linkFont());
        setTextColour(link, Cyan);
        link->setCursor(Qt::PointingHandCursor);
        link->hide();
    }
}

void FrmAbout::placeLinkOver(QLabel *link, QLabel *line, qsizetype coveredAt)
{
    const int left
        = line->x() + line->fontMetrics().horizontalAdvance(line->text().left(coveredAt));
    const int width = QFontMetrics(linkFont()).horizontalAdvance(link->text()) + 1;
    link->setGeometry(left, line->y(), width, link->height());
}

void FrmAbout::tickCredits()
{
    m_txtAboutInfo->move(m_txtAboutInfo->x(), Twips::toPixels(m_scroll.tick()));
}

void FrmAbout::tickWave()
{
    m_lbl2->setText(m_wave.tick());
}

void FrmAbout::keyPressEvent(QKeyEvent *event)
{
    // A key that types something, Esc, Enter and Backspace among them; Shift or
    // an arrow alone types nothing.
    const QString text = event->text();
    if (text.isEmpty()) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (!m_hiddenMode) {
        close();
        return;
    }
    typed(text);
}

void FrmAbout::typed(const QString &text)
{
    m_txtCheat->setText(m_txtCheat->text() + text);
    // What was typed stays, so a code word once typed acts again at every key.
    bool closing = false;
    for (const CodeWords::Effect effect : CodeWords::found(m_txtCheat->text())) {
        switch (effect) {
        case CodeWords::Effect::ShowHiddenMenus:
            if (m_context.host)
                m_context.host->showHiddenMenus();
            break;
        case CodeWords::Effect::ShowDebugButton:
            if (m_context.host)
                m_context.host->showDebugButton();
            break;
        case CodeWords::Effect::ShowTypedKeys:
            m_txtCheat->show();
            break;
        case CodeWords::Effect::Close:
            closing = true;
            break;
        }
    }
    if (closing)
        close();
}

void FrmAbout::mouseMoveEvent(QMouseEvent *event)
{
    // Over the background: the links hide again.
    hideLinks();
    QDialog::mouseMoveEvent(event);
}

void FrmAbout::hideLinks()
{
    m_Label2->hide();
    m_label3->hide();
    m_Label5->hide();
    m_lblDisclaimer->setText(AboutTexts::rightsNotice());
}

void FrmAbout::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? this : nullptr;
}

void FrmAbout::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed == this && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = nullptr;
    if (click)
        close();
}

bool FrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        pointedAt(watched);
        return true;
    case QEvent::MouseButtonPress:
        m_pressed = isLeftButton(event) ? watched : nullptr;
        return true;
    case QEvent::MouseButtonRelease: {
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool click
            = m_pressed == watched && isLeftButton(event) && widget
              && widget->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint());
        m_pressed = nullptr;
        if (click)
            clicked(watched);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void FrmAbout::pointedAt(QObject *control)
{
    if (control == m_Label1) {
        m_label3->show();
        EnterHiddenMode();
    } else if (control == m_Label4) {
        m_Label5->show();
        EnterHiddenMode();
    } else if (control == m_lblDisclaimer) {
        m_Label2->show();
        m_lblDisclaimer->setText(AboutTexts::rightsNoticeBlanked());
        EnterHiddenMode();
    }
}

void FrmAbout::EnterHiddenMode()
{
    m_hiddenMode = true;
    if (m_Label2->isHidden() || m_label3->isHidden() || m_Label5->isHidden() || !m_context.dialogs)
        return;
    m_context.dialogs->message(AboutTexts::hiddenModeMessage(m_context.runCounter),
                               Dialogs::Buttons::Ok,
                               Dialogs::Icon::None,
                               AboutTexts::hiddenModeTitle());
}

void FrmAbout::clicked(QObject *control)
{
    if (control == m_label3)
        openLink(AboutTexts::mailUrl());
    else if (control == m_Label4 || control == m_Label5)
        openLink(AboutTexts::webPageUrl());
    else if (control == m_Label2)
        openLink(AboutTexts::questSiteUrl());
    else if (control == m_lbl2)
        m_Timer2->isActive() ? m_Timer2->stop() : m_Timer2->start();
    else if (control == m_txtAboutInfo)
        m_scroll.togglePause();
}

void FrmAbout::openLink(const QUrl &url)
{
    // A link the system cannot open fails quietly; the window closes all the same.
    m_context.openUrl(url);
    close();
}
