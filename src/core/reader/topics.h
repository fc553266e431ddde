#pragma once

#include <QString>
#include <QUrl>
#include <QVector>

// The fixed topic tree of the textbook: three groups (page 0) holding 35 topics.
struct TopicNode
{
    QString title;
    int page = 0;
    QVector<TopicNode> topics;
};

namespace Topics {
const QVector<TopicNode>& tree();
}

namespace PageRule {
// "html/N.htm" for 1..44, "html/N.html" for 45..80; empty for anything else.
QString relativePath(int page);
// The program folder followed by the relative path; empty when the rule gives none.
QString address(const QString& programFolder, int page);
// The manual's start page as a file address with the host "localhost".
QString manualAddress(const QString& programFolder);
// A local address as the viewer needs it: a plain path, or "file://host/path"; blanks, Cyrillic
// letters, '#' and '?' in the path stay part of the path.
QUrl toUrl(const QString& address);
}
