#pragma once

#include <QString>

#include <stdexcept>

namespace sovaliko::stores {

// A sale asks for more units than the product has in stock. The text is shown as it is.
class InsufficientStockException : public std::runtime_error {
public:
    InsufficientStockException(const QString& productName, qint64 available)
        : std::runtime_error(text(productName, available).toStdString()), _productName(productName),
          _available(available), _message(text(productName, available)) {}

    const QString& productName() const { return _productName; }
    qint64 available() const { return _available; }
    const QString& message() const { return _message; }

    static QString text(const QString& productName, qint64 available) {
        if (available == 0) return productName + QStringLiteral(" : plus en stock.");
        return productName + QStringLiteral(" : il n\u2019en reste que ") + QString::number(available) +
               QStringLiteral(" en stock.");
    }

private:
    QString _productName;
    qint64 _available;
    QString _message;
};

} // namespace sovaliko::stores
