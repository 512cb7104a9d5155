// Tfrm_ProgressForm: geometry of the label and the bar.
#include "spreadsheet/export/Tfrm_ProgressForm.h"
#include <QLabel>
#include <QProgressBar>

Tfrm_ProgressForm::Tfrm_ProgressForm()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), m_label(new QLabel(this)), m_bar(new QProgressBar(this))
{
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(16);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void Tfrm_ProgressForm::arrange(const QString &caption, const QString &text, int width, int height, int maximum)
{
    setWindowTitle(caption);
    setFixedSize(width, height);
    const int clientWidth = width, clientHeight = height;
    m_bar->setGeometry(8, 0, clientWidth - 16, m_bar->height());
    m_bar->setRange(0, qMax(0, maximum));
    m_bar->setValue(0);
    if (!text.isEmpty()) {
        m_label->setText(text);
        m_label->adjustSize();
        m_label->move(8, 8);
        m_label->show();
        m_bar->move(8, (clientHeight - m_label->height() - m_bar->height() - 16) / 2 + m_label->height() + 8);
    } else {
        m_label->hide();
        m_bar->move(8, (height - m_bar->height() - 16) / 2);
    }
}

void Tfrm_ProgressForm::setPosition(int position)
{
    m_bar->setValue(qBound(0, position, m_bar->maximum()));
    m_bar->repaint();
}
