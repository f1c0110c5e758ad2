// The loadable PNG writer of the console: kalmor-cli loads it only to write a PNG file, so the
// console starts without Qt otherwise.
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <string>

#include "ui/core/graph_scene.h"
#include "ui/gui/graph_painter.h"
#include "ui/gui/graph_png_writer.h"

extern "C" __attribute__((visibility("default"))) bool
KalmorWriteGraphPng(const kalmor::GraphScene &scene, const char *fileName, std::string &error) {
    if (QGuiApplication::instance() == nullptr) {
        // Fonts need an application; the console draws without a display and says nothing
        // on success, so Qt's notes are not shown.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        static int argc = 1;
        static char name[] = "kalmor-cli";
        static char *argv[] = {name, nullptr};
        // Kept to the end of the process: its destruction at exit would follow Qt's own.
        static QGuiApplication *application = new QGuiApplication(argc, argv);
        (void)application;
    }
    const QImage image = kalmor::GraphSceneImage(scene);
    if (!image.save(QString::fromLocal8Bit(fileName), "PNG")) {
        error = "Das Bild konnte nicht geschrieben werden";
        return false;
    }
    return true;
}
