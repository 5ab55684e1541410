/*
 * Gives the process its application identity, and reads or writes an identity on a shortcut file.
 * Both shortcut functions open a ComScope, load the .lnk through a LoadedShortcut and then use its
 * property store under one key. The ComScope must be declared first, so that the interfaces are
 * released before COM is closed.
 */
#include "app_user_model_id.h"

#include "com_ref.h"

#include <windows.h>

#include <objbase.h>
#include <propidl.h>
#include <propsys.h>
#include <shobjidl.h>

#include <string>

namespace {

// PKEY_AppUserModel_ID from <propkey.h>, spelt out so that no GUID library is needed.
const PROPERTYKEY appUserModelIdKey = {
    {0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};

// COM for this thread while it lives; a thread that already has it only adds a reference.
class ComScope {
public:
    ComScope()
        : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;
    // Only a successful CoInitializeEx, S_FALSE included, may be balanced; on a thread already in
    // another apartment mode it fails and there is no reference to give back.
    ~ComScope() {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }

private:
    HRESULT m_result;
};

// The shortcut loaded for reading or writing, and its property store.
struct LoadedShortcut {
    ComRef<IShellLinkW> link;
    ComRef<IPersistFile> file;
    ComRef<IPropertyStore> properties;

    // Gets three interfaces of one shell link object, each step running only if the one before
    // succeeded.
    bool load(const std::wstring &path, DWORD mode) {
        return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IShellLinkW, link.outVoid())) &&
               SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.outVoid())) &&
               SUCCEEDED(file->Load(path.c_str(), mode)) &&
               SUCCEEDED(link->QueryInterface(IID_IPropertyStore, properties.outVoid()));
    }
};

} // namespace

namespace AppUserModelId {

void claimForProcess() {
    SetCurrentProcessExplicitAppUserModelID(reinterpret_cast<PCWSTR>(id.utf16()));
}

bool stampShortcut(const QString &shortcutPath) {
    const ComScope com;
    const std::wstring path = shortcutPath.toStdWString();
    LoadedShortcut shortcut;
    if (!shortcut.load(path, STGM_READWRITE))
        return false;
    std::wstring text = id.toStdWString();
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_LPWSTR;
    value.pwszVal = text.data(); // borrowed for the call, so not cleared
    // SetValue changes the property store, Commit passes the change to the link object, and Save
    // puts it in the file.
    return SUCCEEDED(shortcut.properties->SetValue(appUserModelIdKey, value)) &&
           SUCCEEDED(shortcut.properties->Commit()) &&
           SUCCEEDED(shortcut.file->Save(path.c_str(), TRUE));
}

std::optional<QString> ofShortcut(const QString &shortcutPath) {
    const ComScope com;
    LoadedShortcut shortcut;
    if (!shortcut.load(shortcutPath.toStdWString(), STGM_READ))
        return std::nullopt;
    PROPVARIANT value;
    PropVariantInit(&value);
    if (FAILED(shortcut.properties->GetValue(appUserModelIdKey, &value)))
        return std::nullopt;
    std::optional<QString> result;
    // A missing property is reported as success with an empty variant, so the type has to be
    // tested too.
    if (value.vt == VT_LPWSTR && value.pwszVal)
        result = QString::fromWCharArray(value.pwszVal);
    // GetValue allocated this string, so it is freed here, after the copy.
    PropVariantClear(&value);
    return result;
}

} // namespace AppUserModelId
