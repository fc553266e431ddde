#pragma once

#include "forms/kit/window.h"

class CppWebBrowser;

// The user manual window; every showing opens the manual at its start page.
class TForm10 : public Window
{
    Q_OBJECT
public:
    TForm10();

    CppWebBrowser* CppWebBrowser1;

    void FormShow() override;
};
