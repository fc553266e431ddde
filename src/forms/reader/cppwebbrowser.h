#pragma once

#include <QWebEngineView>

// The page viewer; the program uses only Navigate.
class CppWebBrowser : public QWebEngineView
{
    Q_OBJECT
public:
    explicit CppWebBrowser(QWidget* parent = nullptr);

    // Starts loading the address and returns; the viewer shows the page by itself.
    void Navigate(const QString& address);
    QString lastAddress() const { return m_lastAddress; }
    int navigations() const { return m_navigations; }

private:
    QString m_lastAddress;
    int m_navigations = 0;
};
