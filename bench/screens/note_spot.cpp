// The spot grid while a playtester points: the grid redraws whenever the
// pointer enters another cell, and a picked spot marks the screen's picture
// once. Figures for a 1920 x 1080 screen. Goals: a redraw well under 4 ms;
// marking under 50 ms (it happens once, as the note box opens).
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>

#include "bench_kit.h"
#include "kit/notes/note_spot.h"

using namespace velloran;
using bench::ms_since;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoteSpot grid;
    grid.set_size({1920, 1080});
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    double best = 1e9, total = 0;
    const int runs = 200;
    for (int i = 0; i < runs; ++i) {
        grid.follow_pointer({double(i * 37 % 1920), double(i * 53 % 1080)});
        target.fill(Qt::darkGreen);
        auto t = std::chrono::steady_clock::now();
        QPainter p(&target);
        grid.paint(&p, nullptr, nullptr);
        p.end();
        double took = ms_since(t);
        total += took;
        if (took < best) best = took;
    }
    std::printf("grid redraw at 1920x1080: best %.3f ms, mean %.3f ms (%d redraws)\n", best, total / runs, runs);

    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    best = 1e9;
    for (int i = 0; i < 20; ++i) {
        auto t = std::chrono::steady_clock::now();
        QImage marked = NoteSpot::marked(picture, {900, 500}, {1280, 720});
        double took = ms_since(t);
        if (took < best) best = took;
    }
    std::printf("marking a 1920x1080 picture of a 1280x720 screen: best %.3f ms of 20\n", best);
    return 0;
}
