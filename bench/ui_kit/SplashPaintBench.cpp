// Cost of one splash frame (the animation repaints every 16 ms) and of applying the theme at
// start-up. Reports only.

#include "ui/kit/AppTheme.h"
#include "ui/splash/SplashArtwork.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace sovaliko::ui;

static void paintFrame(benchmark::State& state) {
    SplashArtwork splash;
    splash.resize(1280, 800);
    splash.freezeAt(state.range(0));
    QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        splash.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
// At rest, mid-pop with the foam, and in the idle bob.
BENCHMARK(paintFrame)->Arg(0)->Arg(900)->Arg(3000)->Unit(benchmark::kMillisecond);

static void applyTheme(benchmark::State& state) {
    auto* app = qApp;
    for (auto _ : state)
        AppTheme::apply(*static_cast<QApplication*>(app));
}
BENCHMARK(applyTheme)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
