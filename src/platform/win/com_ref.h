#pragma once

// Owns one reference to a COM object (the Windows Runtime's objects are COM objects too).
template <typename T> class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef &) = delete;
    ComRef &operator=(const ComRef &) = delete;
    ~ComRef() { reset(); }

    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Where a call stores a new reference; the old one is let go first.
    T **out() {
        reset();
        return &m_object;
    }
    void **outVoid() { return reinterpret_cast<void **>(out()); }
    void reset() {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
    }

private:
    T *m_object = nullptr;
};
