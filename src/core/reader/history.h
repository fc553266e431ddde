#pragma once

#include <QList>
#include <QUrl>

// The pages opened in this run, as a browser's back and forward keep them.
class PageHistory
{
public:
    // A page now shown. Showing the current page again adds nothing, so the page opened by back or
    // forward (reported again by the viewer once it loads) keeps the forward pages.
    void visit(const QUrl& url);
    bool canGoBack() const { return m_current > 0; }
    bool canGoForward() const { return m_current + 1 < m_pages.size(); }
    // Moves and returns the page to open; an empty address when there is nowhere to go.
    QUrl back();
    QUrl forward();
    QUrl current() const { return m_pages.value(m_current); }
    int size() const { return int(m_pages.size()); }

private:
    QList<QUrl> m_pages;
    qsizetype m_current = -1;
};
