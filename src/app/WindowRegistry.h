#pragma once

#include <algorithm>
#include <map>
#include <typeindex>
#include <utility>
#include <vector>

#include <QPointer>
#include <QWidget>

// At most one instance of each window, with the two opening modes:
// create-if-needed-and-show (Show<T>) and discard-and-create (Fresh<T>).
// What the opener hands over is a typed request passed to the window's
// constructor (Show<PrintOptions>(PrintRequest{...})); an open window that
// is only brought forward keeps the request it was created with.
namespace snapwell {

class AppContext;

class WindowRegistry {
public:
    explicit WindowRegistry(AppContext& ctx) : m_ctx(ctx) {}

    // The loaded instance, or nullptr.
    template <class T>
    T* Find() const
    {
        auto it = m_windows.find(std::type_index(typeid(T)));
        return it == m_windows.end() ? nullptr : qobject_cast<T*>(it->second.data());
    }

    // Load (create if needed, running its Form_Load in the constructor) without showing.
    template <class T, class... Request>
    T* Load(Request&&... request)
    {
        if (T* w = Find<T>())
            return w;
        T* w = new T(m_ctx, std::forward<Request>(request)...);
        // A window may unload itself while loading (the import window's
        // disk-not-ready Cancel); it then calls MarkUnloaded and deleteLater()
        // in its constructor.
        m_windows[std::type_index(typeid(T))] = w;
        return w;
    }

    // Create if needed and show (an open window is brought forward).
    template <class T, class... Request>
    T* Show(Request&&... request)
    {
        T* w = Load<T>(std::forward<Request>(request)...);
        if (w && !IsUnloaded(w)) {
            w->show();
            w->raise();
            w->activateWindow();
        }
        return w;
    }

    // Close and destroy the loaded instance, if any.
    template <class T>
    void Unload()
    {
        if (T* w = Find<T>()) {
            m_windows.erase(std::type_index(typeid(T)));
            MarkUnloaded(w);
            w->close();
            delete w;
        }
    }

    // Unload from one of the window's own handlers (its OK or Close button,
    // its close box): it leaves the registry and disappears now, and is
    // destroyed once the handler has returned.
    template <class T>
    void UnloadFromHandler()
    {
        if (T* w = Find<T>()) {
            m_windows.erase(std::type_index(typeid(T)));
            MarkUnloaded(w);
            w->close();
            w->deleteLater();
        }
    }

    // Let go of the loaded instance without closing it: it stays open on its
    // own (and deletes itself when closed), and the next Show or Fresh
    // creates a new one.
    template <class T>
    void Release()
    {
        if (T* w = Find<T>()) {
            m_windows.erase(std::type_index(typeid(T)));
            std::erase_if(m_released, [](const QPointer<QWidget>& p) { return p.isNull(); });
            m_released.emplace_back(w);
        }
    }

    // Discard any open instance and show a new one. A window with an
    // Opened() hook runs it once it is registered and shown: what its
    // request asks to be done at once (the print window's index).
    template <class T, class... Request>
    T* Fresh(Request&&... request)
    {
        Unload<T>();
        T* w = Show<T>(std::forward<Request>(request)...);
        if constexpr (requires(T* t) { t->Opened(); }) {
            if (w && !IsUnloaded(w))
                w->Opened();
        }
        return w;
    }

    // A window on its way out: unloading it, or it gave up while loading.
    // Its close handler and its opener ask IsUnloaded.
    void MarkUnloaded(QWidget* w)
    {
        std::erase_if(m_unloaded, [](const QPointer<QWidget>& p) { return p.isNull(); });
        if (!IsUnloaded(w))
            m_unloaded.emplace_back(w);
    }
    bool IsUnloaded(const QWidget* w) const
    {
        return w && std::any_of(m_unloaded.begin(), m_unloaded.end(),
                                [w](const QPointer<QWidget>& p) { return p.data() == w; });
    }

    // Unload every window (program end in tests).
    void UnloadAll()
    {
        auto windows = m_windows;
        m_windows.clear();
        for (auto& [type, w] : windows)
            delete w.data();
        auto released = std::move(m_released);
        m_released.clear();
        for (auto& w : released)
            delete w.data();
    }

private:
    AppContext& m_ctx;
    std::map<std::type_index, QPointer<QWidget>> m_windows;
    std::vector<QPointer<QWidget>> m_unloaded;  // emptied as the windows are destroyed
    std::vector<QPointer<QWidget>> m_released;  // let go of, still open
};

}  // namespace snapwell
