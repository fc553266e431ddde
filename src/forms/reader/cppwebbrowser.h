#pragma once

#include <QWebEngineView>

// The page viewer: Navigate for the program's own addresses, open for those of its history.
class CppWebBrowser : public QWebEngineView
{
    Q_OBJECT
public:
    explicit CppWebBrowser(QWidget* parent = nullptr);

    // Starts loading the address and returns; the viewer shows the page by itself.
    void Navigate(const QString& address);
    // The same for an address the viewer itself reported (history), anchors included.
    void open(const QUrl& url);
    QString lastAddress() const { return m_lastAddress; }
    int navigations() const { return m_navigations; }

private:
    QString m_lastAddress;
    int m_navigations = 0;
};
