// InspectorPanel: the inspector's window: a floating tool window (title,
// close and minimise) over the editor's windows, near-black and slightly
// transparent. The keyset lock disables its controls; unlocking gives each
// its own state back. Main thread only.
#pragma once

#include <QWidget>

namespace editor::inspector {

class InspectorPanel : public QWidget {
    Q_OBJECT
public:
    explicit InspectorPanel(QWidget* parent = nullptr);
    ~InspectorPanel() override;

    bool isLocked() const { return locked_; }
    void setLocked(bool locked);

private:
    bool locked_ = false;
};

} // namespace editor::inspector
