/*
 * Keeps a tab bar and a page stack at the same index, with shown_ as the record of the accepted
 * tab. Both clicks and selectTabWithIdentifier move the bar first. The bar's signal then runs
 * tabChanged, which asks the delegate and either moves the pages or puts the bar back.
 */
#include "editor/ui/TabView.h"

#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace editor::ui {

namespace {
constexpr const char* kIdentifierProperty = "tabIdentifier";
}

TabView::TabView(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)), pages_(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(pages_);
    connect(bar_, &QTabBar::currentChanged, this, &TabView::tabChanged);
}

void TabView::addTab(const QString& identifier, const QString& label, QWidget* page)
{
    page->setProperty(kIdentifierProperty, identifier);
    pages_->addWidget(page);
    // The bar makes its first tab current by itself; blocked, this neither asks the delegate nor
    // emits tabSelected.
    const QSignalBlocker blocker(bar_);
    bar_->addTab(label);
    if (shown_ < 0) {
        shown_ = 0;
        bar_->setCurrentIndex(0);
        pages_->setCurrentIndex(0);
    }
}

int TabView::indexOfTabWithIdentifier(const QString& identifier) const
{
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->widget(i)->property(kIdentifierProperty).toString() == identifier)
            return i;
    return -1;
}

bool TabView::selectTabWithIdentifier(const QString& identifier)
{
    const int index = indexOfTabWithIdentifier(identifier);
    if (index < 0)
        return false;
    bar_->setCurrentIndex(index);
    // tabChanged has run by now, so shown_ tells whether the change was accepted; the tab already
    // shown gives true without a question.
    return shown_ == index;
}

QString TabView::selectedIdentifier() const
{
    QWidget* page = selectedPage();
    return page ? page->property(kIdentifierProperty).toString() : QString();
}

QWidget* TabView::selectedPage() const { return shown_ < 0 ? nullptr : pages_->widget(shown_); }

void TabView::tabChanged(int index)
{
    if (index == shown_ || index < 0)
        return;
    const QString identifier = pages_->widget(index)->property(kIdentifierProperty).toString();
    if (shouldSelectTab && !shouldSelectTab(identifier)) {
        const QSignalBlocker blocker(bar_);
        bar_->setCurrentIndex(shown_);
        return;
    }
    // Recorded before the signal, so that a receiver asking for selectedPage() gets the new page.
    shown_ = index;
    pages_->setCurrentIndex(index);
    Q_EMIT tabSelected(identifier);
}

} // namespace editor::ui
