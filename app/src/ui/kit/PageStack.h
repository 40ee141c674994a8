#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace sovaliko::ui {

// The window's stack of full-screen pages. A new page fades in over the current one; replaceAll
// drops every page under the new one once it is fully shown (the splash to the shell, the shell
// to the sign-out screen); pop fades the top page out.
class PageStack : public QWidget {
    Q_OBJECT
public:
    static constexpr int routeFadeMs = 400;  // splash routing, after sign-out
    static constexpr int logoutFadeMs = 300; // into the sign-out screen

    explicit PageStack(QWidget* parent = nullptr);

    void push(QWidget* page, int fadeMs = 0);
    void replaceAll(QWidget* page, int fadeMs = routeFadeMs);
    // Removes the top page (never the last one).
    void pop(int fadeMs = 0);

    QWidget* current() const;
    int depth() const;
    bool isAnimating() const { return _animations > 0; }

signals:
    void currentChanged(QWidget* page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _fadeIn(QWidget* page, int fadeMs, std::function<void()> done);

    QList<QPointer<QWidget>> _pages;
    int _animations = 0;
};

} // namespace sovaliko::ui
