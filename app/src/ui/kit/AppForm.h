#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace sovaliko::ui {

class AppTextField;

// Groups the fields of one form so they are validated together, each showing its own message.
class AppForm : public QWidget {
    Q_OBJECT
public:
    explicit AppForm(QWidget* parent = nullptr);

    void addField(AppTextField* field);
    QList<AppTextField*> fields() const;
    // Validates every field (not stopping at the first failure, so all messages show) and
    // focuses the first field that failed.
    bool validate();

private:
    QList<QPointer<AppTextField>> _fields;
};

// Validates the form; a missing form (closed screen) counts as invalid. When invalid, plays the
// alert sound once. Screens call it before saving and stop when it answers false.
bool validateOrBuzz(const QPointer<AppForm>& form);

} // namespace sovaliko::ui
