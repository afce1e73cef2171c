#pragma once
// Reference counting and interface lookup for small COM objects (drop
// targets, drop sources, data objects): the count starts at 1, for the
// creator, and the last Release deletes the object. Header only, so the
// test programs share it without the framework library.

#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <tuple>

template <typename... Interfaces>
class RkComObject : public Interfaces... {
public:
    RkComObject() = default;
    RkComObject(const RkComObject&) = delete;
    RkComObject& operator=(const RkComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid == __uuidof(IUnknown)) {
            *object = static_cast<IUnknown*>(static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*>(this));
        }
        ((iid == __uuidof(Interfaces) ? void(*object = static_cast<Interfaces*>(this)) : void()), ...);
        if (*object == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    virtual ~RkComObject() = default;

private:
    std::atomic<ULONG> references_{1};
};
