#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace sovaliko::ui {

// A row of joined segments with exactly one selected, without a check mark. Choosing the
// selected segment again emits nothing.
class SegmentedButton : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedButton(const QStringList& labels, QWidget* parent = nullptr);

    int selectedIndex() const { return _selected; }
    void setSelectedIndex(int index); // does not emit
    QPushButton* segment(int index) const;
    int count() const;

signals:
    void selectionChanged(int index);

private:
    QButtonGroup* _group;
    int _selected = 0;
};

} // namespace sovaliko::ui
