/*
 * Keeps one process-wide pair of callbacks that a feature registers and the opening pages reach
 * through static calls; with an empty callback, create() answers nullptr and setClassRoom() does
 * nothing.
 */
#include "shell/class_workspace_entry.h"

namespace {
ClassWorkspaceEntry::Factory& registered() {
    static ClassWorkspaceEntry::Factory factory;
    return factory;
}
}  // namespace

void ClassWorkspaceEntry::registerFactory(Factory factory) { registered() = std::move(factory); }

bool ClassWorkspaceEntry::isRegistered() { return static_cast<bool>(registered().create); }

QWidget* ClassWorkspaceEntry::create(const ClassWorkspaceRequest& request, QWidget* parent) {
    return registered().create ? registered().create(request, parent) : nullptr;
}

// A null workspace is accepted, so the result of create() can be passed on unchecked.
void ClassWorkspaceEntry::setClassRoom(QWidget* workspace, const QByteArray& classRoom) {
    if (workspace && registered().setClassRoom) registered().setClassRoom(workspace, classRoom);
}

void ClassWorkspaceEntry::clear() { registered() = {}; }
