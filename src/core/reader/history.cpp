/*
 * Visited pages with a cursor, as a browser keeps them; back and forward only move the cursor.
 */
#include "core/reader/history.h"

void PageHistory::visit(const QUrl& url)
{
    if (url.isEmpty() || (m_current >= 0 && m_pages[m_current] == url))
        return;
    // A new page drops the forward pages.
    m_pages.resize(m_current + 1);
    m_pages.append(url);
    m_current = m_pages.size() - 1;
}

QUrl PageHistory::back()
{
    if (!canGoBack())
        return {};
    return m_pages[--m_current];
}

QUrl PageHistory::forward()
{
    if (!canGoForward())
        return {};
    return m_pages[++m_current];
}
