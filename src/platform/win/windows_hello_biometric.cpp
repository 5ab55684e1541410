#include "windows_hello_biometric.h"

#include "com_ref.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QString>

#include <chrono>
#include <iterator>
#include <utility>

#include <windows.h>

#include <inspectable.h>
#include <roapi.h>
#include <winstring.h>

#ifdef _MSC_VER
#pragma comment(lib, "runtimeobject.lib")
#endif

namespace {

// The few Windows Runtime types of Windows.Security.Credentials.UI this backend needs, declared
// by their vtable layout (each after IInspectable's six entries).
namespace hello {

// IAsyncInfo
struct AsyncInfo : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32 *id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Status(INT32 *status) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT *errorCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};

// IAsyncOperation<T> for the two 32-bit enumerations below; the completion handler slots are
// not used (the operation is polled through AsyncInfo).
struct AsyncEnumOperation : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IUnknown *handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IUnknown **handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults(INT32 *results) = 0;
};

// IUserConsentVerifierStatics
struct VerifierStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE CheckAvailabilityAsync(AsyncEnumOperation **operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE RequestVerificationAsync(HSTRING message,
                                                               AsyncEnumOperation **operation) = 0;
};

// IUserConsentVerifierInterop: the desktop form, with the window the prompt belongs to.
struct VerifierInterop : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RequestVerificationForWindowAsync(HWND window,
                                                                        HSTRING message,
                                                                        REFIID operationId,
                                                                        void **operation) = 0;
};

const GUID staticsId = {
    0xaf4f3f91, 0x564c, 0x4ddc, {0xb8, 0xb5, 0x97, 0x34, 0x47, 0x62, 0x7c, 0x65}};
const GUID interopId = {
    0x39e050c3, 0x4e74, 0x441a, {0x8d, 0xc0, 0xb8, 0x11, 0x04, 0xdf, 0x94, 0x9c}};
const GUID asyncInfoId = {
    0x00000036, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// IAsyncOperation<UserConsentVerificationResult>, the id the Windows Runtime derives from the
// signature "pinterface({9fc2b0bb-e446-44e2-aa61-9cab8f636af2};enum(Windows.Security.
// Credentials.UI.UserConsentVerificationResult;i4))".
const GUID verificationOperationId = {
    0xfd596ffd, 0x2318, 0x558f, {0x9d, 0xbe, 0xd2, 0x1d, 0xf4, 0x37, 0x64, 0xa5}};

const wchar_t verifierClass[] = L"Windows.Security.Credentials.UI.UserConsentVerifier";

enum Status : INT32 { Started = 0, Completed = 1 };
// UserConsentVerifierAvailability
enum Availability : INT32 { Available = 0, DeviceNotPresent = 1, DisabledByPolicy = 3 };
// UserConsentVerificationResult
enum Verification : INT32 { Verified = 0 };

} // namespace hello

class HString {
public:
    explicit HString(const wchar_t *text, UINT32 length) {
        if (FAILED(WindowsCreateString(text, length, &m_string)))
            m_string = nullptr;
    }
    explicit HString(const QString &text)
        : HString(reinterpret_cast<const wchar_t *>(text.utf16()), UINT32(text.size())) {}
    HString(const HString &) = delete;
    HString &operator=(const HString &) = delete;
    ~HString() { WindowsDeleteString(m_string); }

    HSTRING get() const { return m_string; }

private:
    HSTRING m_string = nullptr;
};

// The Windows Runtime needs COM on the calling thread; Qt's GUI thread usually has it already,
// and then this only adds a reference that it gives back.
class Apartment {
public:
    Apartment()
        : m_result(RoInitialize(RO_INIT_SINGLETHREADED)) {}
    Apartment(const Apartment &) = delete;
    Apartment &operator=(const Apartment &) = delete;
    ~Apartment() {
        if (SUCCEEDED(m_result))
            RoUninitialize();
    }

private:
    HRESULT m_result;
};

HString verifierClassName() {
    return HString(hello::verifierClass, UINT32(std::size(hello::verifierClass) - 1));
}

constexpr std::chrono::milliseconds pollInterval(100);
// The availability question is asked at every start; a system that never answers it must not
// hold the app on its spinner.
constexpr std::chrono::seconds availabilityDeadline(3);

// Waits on the GUI thread until the operation ends; its result, or nothing when it failed, was
// cancelled or outlasted the deadline. The caller keeps the operation alive meanwhile.
QCoro::Task<std::optional<INT32>> finish(hello::AsyncEnumOperation *operation,
                                         QDeadlineTimer deadline = QDeadlineTimer::Forever) {
    ComRef<hello::AsyncInfo> info;
    if (FAILED(operation->QueryInterface(hello::asyncInfoId, info.outVoid())))
        co_return std::nullopt;
    INT32 status = hello::Started;
    while (SUCCEEDED(info->get_Status(&status)) && status == hello::Started) {
        if (deadline.hasExpired()) {
            info->Cancel();
            break;
        }
        auto pause = QCoro::sleepFor(pollInterval);
        co_await pause;
    }
    INT32 result = 0;
    const bool answered = status == hello::Completed && SUCCEEDED(operation->GetResults(&result));
    info->Close();
    if (!answered)
        co_return std::nullopt;
    co_return result;
}

} // namespace

QCoro::Task<bool> WindowsHelloBiometric::deviceSupported() {
    const std::optional<int> answer = co_await availability();
    co_return answer &&*answer != hello::DeviceNotPresent &&*answer != hello::DisabledByPolicy;
}

QCoro::Task<bool> WindowsHelloBiometric::canCheckBiometrics() {
    const std::optional<int> answer = co_await availability();
    co_return answer == hello::Available;
}

WindowsHelloBiometric::WindowsHelloBiometric(std::function<quintptr()> ownerWindow)
    : m_ownerWindow(std::move(ownerWindow)) {}

QCoro::Task<bool> WindowsHelloBiometric::authenticate(QString reason) {
    // Only the desktop form, given our window, puts the prompt in front of it and returns the
    // focus there; the plain form is meant for Store apps and leaves a desktop app's prompt
    // behind its windows, so without a window of ours nothing is asked.
    const HWND window = m_ownerWindow ? reinterpret_cast<HWND>(m_ownerWindow()) : nullptr;
    if (!window)
        co_return false;
    const Apartment apartment;
    const HString className = verifierClassName();
    const HString message(reason);
    ComRef<hello::VerifierInterop> interop;
    if (FAILED(RoGetActivationFactory(className.get(), hello::interopId, interop.outVoid())))
        co_return false;
    ComRef<hello::AsyncEnumOperation> operation;
    if (FAILED(interop->RequestVerificationForWindowAsync(
            window, message.get(), hello::verificationOperationId, operation.outVoid())) ||
        !operation)
        co_return false;
    const std::optional<INT32> result = co_await finish(operation.get());
    co_return result == hello::Verified;
}

QCoro::Task<std::optional<int>> WindowsHelloBiometric::availability() {
    const Apartment apartment;
    const HString className = verifierClassName();
    ComRef<hello::VerifierStatics> statics;
    if (FAILED(RoGetActivationFactory(className.get(), hello::staticsId, statics.outVoid())))
        co_return std::nullopt;
    ComRef<hello::AsyncEnumOperation> operation;
    if (FAILED(statics->CheckAvailabilityAsync(operation.out())))
        co_return std::nullopt;
    const std::optional<INT32> answer =
        co_await finish(operation.get(), QDeadlineTimer(availabilityDeadline));
    co_return answer;
}
