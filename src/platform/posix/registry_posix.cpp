/*
 * Provides a registry that stores nothing, shared through one instance: writes fail, no key
 * exists, and deleting succeeds.
 */
#include "platform/registry.h"

namespace Ostwerk {

namespace {

class TNoRegistry : public IRegistry {
public:
    bool WriteString(TRegistryRoot, const QString&, const QString&, const QString&) override { return false; }
    bool KeyExists(TRegistryRoot, const QString&) override { return false; }
    bool DeleteKeyTree(TRegistryRoot, const QString&) override { return true; }
};

} // namespace

IRegistry& SystemRegistry() {
    // Created on the first call and shared by every later caller.
    static TNoRegistry registry;
    return registry;
}

} // namespace Ostwerk
