// TabView: pages under tabs, each tab known by an identifier (the
// inspector's "KEYS", "MIDI", ...). A delegate may refuse a change of tab:
// shouldSelectTab is asked before every change, by the user or by code, and
// a refusal leaves the shown tab as it was.
//
//   TabView tabs;
//   tabs.addTab("KEYS", "Keys", keysPage);
//   tabs.shouldSelectTab = [&](const QString& id) { return editorAllowsLeaving(); };
//   tabs.selectTabWithIdentifier("MIDI");
//
// tabSelected follows each change that took place. Main thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QStackedWidget;
class QTabBar;

namespace editor::ui {

class TabView : public QWidget {
    Q_OBJECT

public:
    explicit TabView(QWidget* parent = nullptr);

    // Adds a page (the view takes it); the first tab is shown.
    void addTab(const QString& identifier, const QString& label, QWidget* page);
    int indexOfTabWithIdentifier(const QString& identifier) const;
    // False when no tab has the identifier or the delegate refused.
    bool selectTabWithIdentifier(const QString& identifier);
    QString selectedIdentifier() const;
    QWidget* selectedPage() const;
    QTabBar* tabBar() const { return bar_; }

    std::function<bool(const QString& identifier)> shouldSelectTab;

Q_SIGNALS:
    void tabSelected(const QString& identifier);

private:
    void tabChanged(int index);

    QTabBar* bar_;
    QStackedWidget* pages_;
    int shown_ = -1;
};

} // namespace editor::ui
