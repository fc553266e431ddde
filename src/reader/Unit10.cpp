#include "Unit10.h"

#include "../data/programfolder.h"
#include "../shell/windowplacement.h"
#include "cppwebbrowser.h"
#include "topics.h"

#include <QVBoxLayout>

TForm10::TForm10()
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Руководство пользователя"));
    setFont(designFont());
    // Designed outer size 1080 x 728 at 160, 0; the client area is that less the frame and the title bar.
    resize(1072, 694);
    move(160, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CppWebBrowser1 = new CppWebBrowser(this);
    CppWebBrowser1->setObjectName(QStringLiteral("CppWebBrowser1"));
    layout->addWidget(CppWebBrowser1);
}

void TForm10::FormShow()
{
    CppWebBrowser1->Navigate(PageRule::manualAddress(ProgramFolder::path()));
}
