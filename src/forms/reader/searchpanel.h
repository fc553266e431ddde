#pragma once

#include <QFrame>
#include <QTimer>

#include <memory>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class SearchIndex;

// The textbook's search: a field and the pages found, laid over the page so no designed control moves.
class SearchPanel : public QFrame
{
    Q_OBJECT
public:
    explicit SearchPanel(QWidget* parent = nullptr);
    ~SearchPanel() override;

    static constexpr int kPageRole = Qt::UserRole + 1;
    static constexpr int kMatchRole = Qt::UserRole + 2;
    // Typing searches once the reader pauses this long.
    static constexpr int kPauseMs = 250;

    QLineEdit* SearchEdit;
    QListWidget* SearchResults;
    QToolButton* SearchClose;

    // Shows the panel with the field ready for typing.
    void open();
    void search();

signals:
    // A page chosen from the list, with the first word found on it (empty when only its title matched).
    void pageChosen(int page, const QString& match);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(QListWidgetItem* item);
    void openFirst();

    std::unique_ptr<SearchIndex> m_index;
    QTimer m_pause;
};
