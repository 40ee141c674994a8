#pragma once

#include "state/ShopSettings.h"
#include "state/ShopSettingsStore.h"

#include <QObject>

namespace sovaliko::state {

// Holds the current shop settings; every receipt, report text and reminder reads them here.
class ShopSettingsNotifier : public QObject {
    Q_OBJECT
public:
    ShopSettingsNotifier(ShopSettingsStore store, ShopSettings initial, QObject* parent = nullptr)
        : QObject(parent), _store(store), _state(std::move(initial)) {}

    const ShopSettings& state() const { return _state; }
    // Saves, deletes the logo file that the new settings no longer name, then publishes.
    void update(const ShopSettings& settings);

signals:
    void changed(const sovaliko::state::ShopSettings& settings);

private:
    ShopSettingsStore _store;
    ShopSettings _state;
};

} // namespace sovaliko::state
