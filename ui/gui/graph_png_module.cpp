// The loadable PNG writer of the console: kalmor-cli loads it only to write a PNG file, so the
// console starts without Qt otherwise.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "ui/core/common/core_messages.h"
#include "ui/core/curves/graph_scene.h"
#include "ui/gui/graph_painter.h"
#include "ui/gui/graph_png_writer.h"

extern "C" __attribute__((visibility("default"))) bool
KalmorGraphPngBytes(const kalmor::GraphScene& scene, std::string& bytes, std::string& error) {
    // Fonts need an application; the console draws without a display and says nothing on
    // success, so Qt's notes are not shown. The application ends before the function returns:
    // one left to the end of the process would be destroyed after Qt's own statics.
    std::unique_ptr<QGuiApplication> application;
    if (QGuiApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        static int argc = 1;
        static char name[] = "kalmor-cli";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    const QImage image = kalmor::GraphSceneImage(scene);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        error = kalmor::MsgImageNotMade;
        return false;
    }
    bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
    return true;
}
