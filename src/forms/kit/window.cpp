/*
 * Gives each window a Show that un-minimises and raises it and a Close that only hides it, except
 * that closing the main window ends the event loop.
 */
#include "forms/kit/window.h"

#include "forms/kit/messages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QShowEvent>

Window::Window(QWidget* parent)
    : QWidget(parent)
{
}

void Window::Show()
{
    // show() runs only for a hidden window, so FormShow runs once per change from hidden to
    // visible.
    if (!isVisible())
        show();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void Window::Close()
{
    close();
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Un-minimising is spontaneous: it is no change from hidden to visible.
    if (!event->spontaneous())
        Failure::guard([this] { FormShow(); });
}

void Window::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_main) {
        emit mainWindowClosed();
        QCoreApplication::exit(0);
    }
}
