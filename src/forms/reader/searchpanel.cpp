/*
 * A search panel that stays hidden until open() shows it, raised over its siblings with the field
 * focused. Each edit of the field restarts a single-shot timer, so search runs only once typing
 * has paused for kPauseMs; Enter searches at once and opens the first hit. search builds the index
 * on first use, then fills the list with one item per hit, storing the page number and first match
 * in item roles and painting a rich-text label over the item. A click or activation on an item
 * emits pageChosen, but only for a positive page number. Escape and the close button both hide the
 * panel.
 */
#include "forms/reader/searchpanel.h"

#include "core/data/programfolder.h"
#include "core/reader/search.h"
#include "forms/kit/messages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

SearchPanel::SearchPanel(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("SearchPanel"));
    setAccessibleName(QStringLiteral("Поиск по учебнику"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setAccessibleName(QStringLiteral("Что искать"));
    SearchEdit->setPlaceholderText(QStringLiteral("Слова или \"фраза в кавычках\""));
    SearchEdit->setClearButtonEnabled(true);
    SearchClose = new QToolButton(this);
    SearchClose->setObjectName(QStringLiteral("SearchClose"));
    SearchClose->setAccessibleName(QStringLiteral("Закрыть поиск"));
    SearchClose->setText(QStringLiteral("✕"));
    SearchClose->setAutoRaise(true);
    SearchResults = new QListWidget(this);
    SearchResults->setObjectName(QStringLiteral("SearchResults"));
    SearchResults->setAccessibleName(QStringLiteral("Найденные страницы"));
    SearchResults->setWordWrap(true);
    SearchResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SearchResults->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    auto* top = new QHBoxLayout;
    top->addWidget(SearchEdit);
    top->addWidget(SearchClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(SearchResults);

    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    Failure::connect(&m_pause, &QTimer::timeout, this, &SearchPanel::search);
    // QTimer::start on a running timer restarts it, so a burst of keystrokes yields one search,
    // kPauseMs after the last change.
    connect(SearchEdit, &QLineEdit::textChanged, &m_pause, qOverload<>(&QTimer::start));
    Failure::connect(SearchEdit, &QLineEdit::returnPressed, this, &SearchPanel::openFirst);
    Failure::connect(SearchResults, &QListWidget::itemClicked, this, &SearchPanel::choose);
    Failure::connect(SearchResults, &QListWidget::itemActivated, this, &SearchPanel::choose);
    connect(SearchClose, &QToolButton::clicked, this, &QWidget::hide);
    // The panel begins hidden; open() is the way it appears.
    hide();
}

SearchPanel::~SearchPanel() = default;

void SearchPanel::open()
{
    show();
    // Raised so it sits on top of the page it is laid over.
    raise();
    SearchEdit->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old query lets the next keystroke replace it.
    SearchEdit->selectAll();
}

void SearchPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the panel here and is not passed on to the base frame.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

void SearchPanel::search()
{
    // A direct call (from openFirst) stops a pending timer, so the same query is not searched a
    // second time when the pause ends.
    m_pause.stop();
    SearchResults->clear();
    const QString typed = SearchEdit->text();
    // An empty or whitespace-only query leaves the list empty and never builds the index.
    if (typed.trimmed().isEmpty())
        return;
    // Made at the first search: the build's file, or the pages read now when it is missing or old.
    if (!m_index)
        m_index = SearchIndex::forFolder(ProgramFolder::path());
    const QList<SearchHit> hits = m_index->search(typed);
    if (hits.isEmpty()) {
        // This item has no page role and no flags, so it cannot be selected; if openFirst reaches
        // it as item 0, its page reads as 0 and choose emits nothing.
        auto* none = new QListWidgetItem(QStringLiteral("Ничего не найдено"), SearchResults);
        none->setData(Qt::AccessibleTextRole, none->text());
        none->setFlags(Qt::NoItemFlags);
        return;
    }
    // The label's height at this width becomes the row's size hint, so wrapped titles and snippets
    // get a row tall enough for them.
    const int width = SearchResults->viewport()->width() - 8;
    for (const SearchHit& hit : hits) {
        auto* item = new QListWidgetItem(SearchResults);
        item->setData(kPageRole, hit.page);
        // value(0) yields an empty string when the hit has no matched words, which is the
        // title-only case pageChosen reports.
        item->setData(kMatchRole, hit.matches.value(0));
        // The title serves assistive tools and the tests; the label alone is painted, with the marked words.
        item->setData(Qt::AccessibleTextRole, hit.title);
        item->setToolTip(hit.title);
        auto* label = new QLabel(
            QStringLiteral("<b>%1</b><br><small>%2</small>").arg(hit.title.toHtmlEscaped(), hit.snippet),
            SearchResults);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        label->setContentsMargins(4, 3, 4, 3);
        // Clicks pass through the label to the list, so itemClicked and itemActivated still fire
        // for the row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAutoFillBackground(false);
        item->setSizeHint(QSize(width, label->heightForWidth(width)));
        // With a transparent foreground, anything the item paints itself stays hidden under the
        // label.
        item->setForeground(Qt::transparent);
        SearchResults->setItemWidget(item, label);
    }
}

void SearchPanel::openFirst()
{
    // Enter does not wait for the pause: it searches now, then opens whatever is first in the
    // fresh list.
    search();
    if (QListWidgetItem* first = SearchResults->item(0))
        choose(first);
}

void SearchPanel::choose(QListWidgetItem* item)
{
    const int page = item->data(kPageRole).toInt();
    // The page > 0 check filters out the "nothing found" row and any item without a stored page.
    if (page > 0)
        emit pageChosen(page, item->data(kMatchRole).toString());
}
