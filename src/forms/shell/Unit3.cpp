#include "forms/shell/Unit3.h"

#include "forms/kit/pictures.h"
#include "forms/kit/windowplacement.h"

#include <QLabel>
#include <QPixmap>
#include <QShowEvent>

TForm3::TForm3()
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Справочная информация"));
    setFont(designFont());
    // A single border: the frame cannot be dragged to another size.
    setFixedSize(1022, 645);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, -5, 1025, 730);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QString::fromLatin1(Pictures::kReference)));
}

void TForm3::showEvent(QShowEvent* event)
{
    // Centred the first time only; afterwards it opens where the user left it.
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        centreOnScreen(this);
    }
    Window::showEvent(event);
}
