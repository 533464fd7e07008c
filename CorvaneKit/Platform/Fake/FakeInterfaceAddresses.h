/*
 * Serves a test-set list of interface addresses through the InterfaceAddresses interface. list
 * returns entries as they stand, and the add helpers append one entry each of the inet, inet6 or
 * link family.
 */
#pragma once

#include "CorvaneKit/Platform/InterfaceAddresses.h"

namespace corvane {

// An address list a test sets; absent stands for a failing call.
class FakeInterfaceAddresses final : public InterfaceAddresses {
public:
    std::optional<std::vector<InterfaceAddress>> entries = std::vector<InterfaceAddress>{};

    std::optional<std::vector<InterfaceAddress>> list() override { return entries; }

    void addInet(std::string name, std::vector<uint8_t> bytes) {
        // The add helpers dereference entries, so a test must not call them after setting entries
        // to nullopt.
        entries->push_back({std::move(name), true, AddressFamily::inet, std::move(bytes)});
    }
    void addInet6(std::string name, std::vector<uint8_t> bytes) {
        entries->push_back({std::move(name), true, AddressFamily::inet6, std::move(bytes)});
    }
    void addLink(std::string name, std::vector<uint8_t> hardware) {
        // makeLinkAddress reads name before it is moved into the entry below, so this call has to
        // come first.
        auto bytes = makeLinkAddress(name, hardware);
        entries->push_back({std::move(name), true, AddressFamily::link, std::move(bytes)});
    }
};

}  // namespace corvane
