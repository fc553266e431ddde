/*
 * Declares the about window, which keeps kClientSize unless maximised or full-screen and is
 * centred only on its first show.
 */
#pragma once

#include "forms/kit/window.h"

class QLabel;

// The about window: the reference picture.
class TForm3 : public Window
{
    Q_OBJECT
public:
    TForm3();

    static constexpr QSize kClientSize { 1022, 645 };

    QLabel* Image1;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void keepDesignedSize();

    bool m_placed = false;
};
