/*
 * Declares the results window, a Window subclass that has only a constructor.
 */
#pragma once

#include "../app/window.h"

class TForm8 : public Window
{
    Q_OBJECT
public:
    TForm8();
};
