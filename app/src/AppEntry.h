#pragma once

// The one symbol the host resolves in libsovaliko_app after loading it from data/.

#include "platform/Platform.h"

#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace sovaliko {

struct HostStart {
    QStringList arguments;        // the command-line arguments after the program name (UTF-8)
    platform::Platform* platform; // filled by the host, outlives the root widget
    QWidget* window;              // the host's top-level window; the root goes inside it
};

} // namespace sovaliko

// Builds the application's root widget inside start->window. Returns nullptr when the
// application cannot start; the host then exits with code 1 without showing anything.
#ifdef SOVALIKO_APP_BUILDING
#define SOVALIKO_APP_ENTRY Q_DECL_EXPORT
#else
#define SOVALIKO_APP_ENTRY Q_DECL_IMPORT
#endif
extern "C" SOVALIKO_APP_ENTRY QWidget* sovaliko_app_create(const sovaliko::HostStart* start);
using SovalikoAppCreateFn = QWidget* (*)(const sovaliko::HostStart*);
