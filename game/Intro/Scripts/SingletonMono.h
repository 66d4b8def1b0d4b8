#pragma once
// Scene singleton base: the first component of T to wake becomes the instance; a later duplicate removes its own
// object. The accessor finds or creates the instance under T's re-entrant lock, so a creation hook may read it.

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/Intro/Scripts/ClassName.h"

#include <mutex>
#include <string>

template <class T> class SingletonMono : public engine::Behaviour
{
public:
    // The registered instance: else the first active T in the loaded scenes, else a new object named after T.
    // Never none.
    static T* instance();
    // True while no live instance is registered.
    static bool IsNull() { return !ins; }

    // Editor flag: the object survives scene loads.
    bool _dontDestroyOnLoad = false;

    // Creation hook: registers this component or removes a duplicate's object, then runs Init().
    void Awake() override;

protected:
    SingletonMono() { (void)registered_; }
    virtual void Init() {}

private:
    static std::recursive_mutex& syncRoot()
    {
        static std::recursive_mutex lock;
        return lock;
    }

    static inline engine::Ref<T> ins;

    static inline const bool registered_ = []
    {
        engine::Reflect<SingletonMono<T>, engine::Behaviour>("SingletonMono<" + singleton_detail::ShortClassName<T>() +
                                                             ">")
            .field("_dontDestroyOnLoad", &SingletonMono<T>::_dontDestroyOnLoad);
        return true;
    }();
};

template <class T> T* SingletonMono<T>::instance()
{
    std::lock_guard lock(syncRoot());
    // 1. Registered.
    if (T* registered = ins.Get()) return registered;
    // 2. The first active one in the loaded scenes (its creation hook may not have run yet).
    if (T* found = engine::FindFirst<T>())
    {
        ins = found;
        return found;
    }
    // 3. A new object; the component's creation hook runs inside AddComponent, still under the lock.
    engine::SceneObject& object = engine::SceneObject::Create();
    T& made = object.AddComponent<T>();
    ins = &made;
    object.SetName(singleton_detail::ShortClassName<T>());
    // 4.
    return ins.Get();
}

template <class T> void SingletonMono<T>::Awake()
{
    T* self = static_cast<T*>(this);
    const T* registered = ins.Get();
    const bool duplicate = registered != nullptr && registered != self;
    if (duplicate)
        engine::Destroy(&gameObject());
    else
        ins = self;
    // A duplicate is going at the end of the frame; persisting it would move its root into the persistent scene.
    if (_dontDestroyOnLoad && !duplicate) engine::DontDestroyOnLoad(gameObject());
    Init();
}
