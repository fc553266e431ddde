/*
 * Declares the student login window as a Window subclass.
 */
#pragma once

#include "../app/window.h"

class TForm5 : public Window
{
    Q_OBJECT
public:
    TForm5();
};
