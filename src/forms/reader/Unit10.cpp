/*
 * Builds the manual window around a web viewer that fills it edge to edge, and loads the manual's
 * start page on every show.
 */
#include "forms/reader/Unit10.h"

#include "core/data/programfolder.h"
#include "core/reader/topics.h"
#include "forms/kit/windowplacement.h"
#include "forms/reader/cppwebbrowser.h"

#include <QVBoxLayout>

TForm10::TForm10()
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Руководство пользователя"));
    setFont(designFont());
    placeAsDesigned(this, { 160, 0, 1080, 728 });

    auto* layout = new QVBoxLayout(this);
    // Zero margins let the viewer cover the whole client area, 1072 by 694 after placeAsDesigned.
    layout->setContentsMargins(0, 0, 0, 0);
    CppWebBrowser1 = new CppWebBrowser(this);
    CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
    CppWebBrowser1->setAccessibleName(QStringLiteral("Руководство пользователя"));
    layout->addWidget(CppWebBrowser1);
}

void TForm10::FormShow()
{
    CppWebBrowser1->Navigate(PageRule::manualAddress(ProgramFolder::path()));
}
