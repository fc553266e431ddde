#pragma once

#include "forms/kit/window.h"

class QLabel;

// The about window: the reference picture.
class TForm3 : public Window
{
    Q_OBJECT
public:
    TForm3();

    QLabel* Image1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed = false;
};
