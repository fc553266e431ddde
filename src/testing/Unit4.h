/*
 * Declares the tester window, a Window subclass that has only a constructor.
 */
#pragma once

#include "../app/window.h"

class TForm4 : public Window
{
    Q_OBJECT
public:
    TForm4();
};
