#pragma once
// Reference counting and interface lookup for small COM objects (drop
// targets, drop sources, data objects): the count starts at 1, for the
// creator, and the last Release deletes the object. RkComPtr holds one
// reference, RkOleSession OLE for a thread. Header only, so the test
// programs share it without the framework library.

#include <windows.h>
#include <ole2.h>
#include <unknwn.h>

#include <atomic>
#include <memory>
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

// Gives back the one reference it holds when it goes: the creator's
// reference to an RkComObject, or one that a platform call handed over.
template <typename T>
struct RkComRelease {
    void operator()(T* object) const { object->Release(); }
};

template <typename T>
using RkComPtr = std::unique_ptr<T, RkComRelease<T>>;

// OLE for the calling thread while the object lives; uninitialised only
// when this object's initialisation succeeded.
class RkOleSession {
public:
    RkOleSession() : result_(::OleInitialize(nullptr)) {}
    ~RkOleSession()
    {
        if (SUCCEEDED(result_)) {
            ::OleUninitialize();
        }
    }
    RkOleSession(const RkOleSession&) = delete;
    RkOleSession& operator=(const RkOleSession&) = delete;

private:
    HRESULT result_;
};
