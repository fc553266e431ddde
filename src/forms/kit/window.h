#pragma once

#include "forms/kit/messages.h"

#include <QAbstractButton>
#include <QWidget>

// A window that lives for the whole run: Show brings it up (its show handler runs only on the change
// from hidden to visible), Close hides it, except for the main window, whose closing ends the program.
class Window : public QWidget
{
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);

    void Show();
    void Close();

    // The creation handler; start-up runs it once, right after the window is built.
    virtual void FormCreate() { }

    void setMainWindow(bool main) { m_main = main; }
    bool isMainWindow() const { return m_main; }

signals:
    void mainWindowClosed();

protected:
    // The show handler.
    virtual void FormShow() { }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Connects a button's click to a handler; a failure in it reaches the error box.
    template <class W>
    void onClick(QAbstractButton* button, void (W::*handler)())
    {
        Failure::connect(button, &QAbstractButton::clicked, static_cast<W*>(this), handler);
    }

private:
    bool m_main = false;
};
