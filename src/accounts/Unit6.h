/*
 * Declares the add-user window as a Window subclass.
 */
#pragma once

#include "../app/window.h"

class TForm6 : public Window
{
    Q_OBJECT
public:
    TForm6();
};
