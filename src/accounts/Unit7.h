/*
 * A window type with Qt's meta-object support, built with no arguments.
 */
#pragma once

#include "../app/window.h"

class TForm7 : public Window
{
    Q_OBJECT
public:
    TForm7();
};
