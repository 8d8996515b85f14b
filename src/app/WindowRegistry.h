#pragma once

#include <functional>
#include <map>
#include <typeindex>

#include <QPointer>
#include <QWidget>

// At most one instance of each window, with the two opening modes:
// create-if-needed-and-show (Show<T>) and discard-and-create (Fresh<T>).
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
    template <class T>
    T* Load()
    {
        if (T* w = Find<T>())
            return w;
        T* w = new T(m_ctx);
        // A window may unload itself while loading (the import window's
        // disk-not-ready Cancel); it then calls deleteLater() in its constructor.
        m_windows[std::type_index(typeid(T))] = w;
        return w;
    }

    // Create if needed and show (an open window is brought forward).
    template <class T>
    T* Show()
    {
        T* w = Load<T>();
        if (w && !w->property("snapwellUnloaded").toBool()) {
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
            w->setProperty("snapwellUnloaded", true);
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
            w->setProperty("snapwellUnloaded", true);
            w->close();
            w->deleteLater();
        }
    }

    // Discard any open instance and show a new one.
    template <class T>
    T* Fresh()
    {
        Unload<T>();
        return Show<T>();
    }

    // Unload every window (program end in tests).
    void UnloadAll()
    {
        auto windows = m_windows;
        m_windows.clear();
        for (auto& [type, w] : windows)
            delete w.data();
    }

private:
    AppContext& m_ctx;
    std::map<std::type_index, QPointer<QWidget>> m_windows;
};

}  // namespace snapwell
