#include "forms/shell/Unit3.h"

#include "forms/kit/pictures.h"
#include "forms/kit/windowplacement.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QShowEvent>

namespace {
bool sizedByWindowManager(Qt::WindowStates state)
{
    return state & (Qt::WindowMaximized | Qt::WindowFullScreen);
}
}

TForm3::TForm3()
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Справочная информация"));
    setFont(designFont());
    // A single border with all three title bar buttons. Equal least and largest sizes would make window
    // managers drop the maximise button, so the fixed size is kept by undoing drags of the frame.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(kClientSize);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // A picture has no text for assistive tools to read out.
    Image1->setAccessibleName(QStringLiteral("Справочная информация"));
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

void TForm3::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    // A window manager may report the new size of a maximised window before its state, so the drag is
    // undone only after the events that came with it.
    if (event->size() != kClientSize && !sizedByWindowManager(windowState()))
        QMetaObject::invokeMethod(this, &TForm3::keepDesignedSize, Qt::QueuedConnection);
}

void TForm3::keepDesignedSize()
{
    if (size() != kClientSize && !sizedByWindowManager(windowState()))
        resize(kClientSize);
}
