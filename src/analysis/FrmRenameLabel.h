#pragma once

#include "analysis/LabelRename.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// "Переименовать метку": the changes a label rename will make, each with its
// line, and the places that may name the label but stay as they are; the
// author makes them ("Переименовать") or leaves the text alone ("Отмена").
class FrmRenameLabel : public QDialog
{
    Q_OBJECT

public:
    FrmRenameLabel(const LabelRename::Plan &plan, QWidget *parent);

private:
    QLabel *m_summary;
    QListWidget *m_changes;
};
