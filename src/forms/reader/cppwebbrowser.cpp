/*
 * Both load methods record the address as given and count the load before starting it; Navigate
 * first turns its address into a URL through PageRule::toUrl.
 */
#include "forms/reader/cppwebbrowser.h"

#include "core/reader/topics.h"

CppWebBrowser::CppWebBrowser(QWidget* parent)
    : QWebEngineView(parent)
{
}

void CppWebBrowser::Navigate(const QString& address)
{
    m_lastAddress = address;
    ++m_navigations;
    load(PageRule::toUrl(address));
}

void CppWebBrowser::open(const QUrl& url)
{
    m_lastAddress = url.toString();
    ++m_navigations;
    load(url);
}
