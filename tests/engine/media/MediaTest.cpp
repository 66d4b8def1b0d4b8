/*
 * Checks cameras, screen and application settings, particles, lines, trails, video and textures by
 * their readable state, without looking at drawn output. Camera mapping and settings are read
 * straight after they are set, while particles, trails and video advance as StepFrames or
 * StepSeconds moves the clock. Particles follow scaled time and video does not, so a test for each
 * sets the time scale to 0. Bad input is refused, clamped or answered with a default, in several
 * cases with an error in the log.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/Application.h"
#include "engine/media/Camera.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Screen.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TrailRenderer.h"
#include "engine/media/VideoPlayer.h"
#include "tests/testkit/TestWorld.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

class CameraTest : public zk::testkit::TestWorld
{
protected:
    // Untagged by default, which keeps the camera from being picked as Camera::main. The tag is
    // set before the camera component is added.
    Camera& MakeCamera(const char* name, const char* tag = "Untagged")
    {
        SceneObject& o = Make(name);
        o.SetTag(tag);
        return o.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera)
{
    MakeCamera("Plain");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera("First", "MainCamera");
    Camera& second = MakeCamera("Second", "MainCamera");
    EXPECT_EQ(Camera::main(), &first);
    // Disabling the component and deactivating the object both take a camera out of the running;
    // when neither camera is left, main is null, not the last one used.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
}

TEST_F(CameraTest, PerspectiveMapsWorldToScreenAndBack)
{
    Screen::SetResolution(800, 400);
    Camera& cam = MakeCamera("Cam");
    cam.SetFieldOfView(90);
    // Straight ahead is the centre; at depth 10 with a 90° vertical view, y = 10 is the top edge.
    EXPECT_EQ(cam.WorldToScreenPoint({0, 0, 10}), Vector3(400, 200, 10));
    const Vector3 top = cam.WorldToScreenPoint({0, 10, 10});
    EXPECT_NEAR(top.y, 400, 1e-3f);
    const Vector3 right = cam.WorldToScreenPoint({20, 0, 10}); // aspect 2: x = 20 is the right edge
    EXPECT_NEAR(right.x, 800, 1e-3f);

    cam.transform().SetPosition({5, 1, -2});
    cam.transform().SetEulerAngles({10, 30, 0});
    for (const Vector3 p : {Vector3(3, 2, 9), Vector3(-4, 0, 20), Vector3(5, 1, 1)})
    {
        // s.z carries the depth along the view, without which the pixel alone could stand for a
        // whole line of points.
        const Vector3 s = cam.WorldToScreenPoint(p);
        const Vector3 back = cam.ScreenToWorldPoint(s);
        EXPECT_NEAR(Vector3::Distance(back, p), 0, 1e-3f);
    }
    const Ray ray = cam.ScreenPointToRay(cam.WorldToScreenPoint({3, 2, 9}));
    EXPECT_NEAR(Vector3::Distance(ray.GetPoint(Vector3::Distance(ray.origin, {3, 2, 9})), {3, 2, 9}), 0, 1e-3f);
}

TEST_F(CameraTest, OrthographicAndTargetTextureSetTheMapping)
{
    Camera& cam = MakeCamera("Cam");
    cam.SetOrthographic(true);
    // The size is half the height: 5 up, and with 200 / 100 = 2 as aspect, 10 across. So (10, 5)
    // is the top right corner, pixel (200, 100).
    cam.SetOrthographicSize(5);
    RenderTexture& rt = RenderTexture::Create(200, 100);
    cam.SetTargetTexture(&rt);
    EXPECT_EQ(cam.pixelWidth(), 200);
    EXPECT_EQ(cam.WorldToScreenPoint({10, 5, 3}), Vector3(200, 100, 3)); // depth does not shrink an ortho view
    EXPECT_EQ(rt.clearColor(), Color::clear());
    rt.Clear(Color::red());
    rt.Clear();
    EXPECT_EQ(rt.clearColor(), Color(0, 0, 0, 0));
    EXPECT_EQ(rt.clearCount(), 2);
}

class MediaSettings : public zk::testkit::TestWorld
{
};

TEST_F(MediaSettings, ScreenComesFromSettingsAndSafeAreaStaysOnScreen)
{
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1920, 1080));
    // 480 / 160 gives density 3, and the safe area is cut at the screen's edge: 2400 - 60 = 2340
    // high instead of 5000. Taller than wide means portrait.
    Screen::ApplySettings({{"width", 1080},
                           {"height", 2400},
                           {"dpi", 480},
                           {"safeArea", {{"x", 0}, {"y", 60}, {"width", 1080}, {"height", 5000}}}});
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::density(), 3.0f);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 60, 1080, 2340));
    Screen::SetResolution(0, 10);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_FALSE(log().Errors().empty());
}

TEST_F(MediaSettings, LodBiasSurvivesSceneLoads)
{
    QualitySettings::SetLodBias(3);
    Scene& old = engine().activeScene();
    Scene& next = engine().CreateScene("City");
    engine().SetActiveScene(next);
    engine().UnloadScene(old);
    StepFrames(2);
    EXPECT_EQ(QualitySettings::lodBias(), 3.0f);
    QualitySettings::SetLodBias(-1);
    EXPECT_EQ(QualitySettings::lodBias(), 3.0f);
}

TEST_F(MediaSettings, ApplicationFacilities)
{
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(engine().time().targetFrameRate, 60);

    Application::OpenURL("https://example.org/page");
    // This scheme and the next are both refused: each leaves a message in the log, and neither is
    // recorded as opened.
    Application::OpenURL("market://details?id=x");
    Application::OpenURL("javascript:alert(1)");
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{"https://example.org/page"});
    EXPECT_EQ(log().Count("only http and https"), 2);
    std::vector<std::string> seen;
    Application::SetUrlHandler([&](const std::string& u) { seen.push_back(u); });
    Application::OpenURL("http://a.test/");
    EXPECT_EQ(seen, std::vector<std::string>{"http://a.test/"});

    const char* notify = "android.permission.POST_NOTIFICATIONS";
    EXPECT_FALSE(Application::HasUserAuthorizedPermission(notify));
    Application::RequestUserPermission(notify); // no scripted answer: refused
    EXPECT_FALSE(Application::HasUserAuthorizedPermission(notify));
    Application::SetPermissionAnswer(notify, true);
    Application::RequestUserPermission(notify);
    EXPECT_TRUE(Application::HasUserAuthorizedPermission(notify));
    // Counts requests, not distinct permissions: the same one was asked for twice, and the refused
    // request counts too.
    EXPECT_EQ(Application::requestedPermissions().size(), 2u);

    Application::SetSystemLanguage("Vietnamese");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Vietnamese);
    Application::SetSystemLanguage("Klingon");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Unknown);
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_FALSE(Application::isEditor());
    // Quitting here raises a flag and returns, so the test carries on.
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

class MediaParticles : public zk::testkit::TestWorld
{
};

TEST_F(MediaParticles, OneShotRunsItsDurationThenItsStopActionOnce)
{
    SceneObject& fx = Make("Fx");
    // Already playing when it is returned, so the settings below change a running system before
    // its first step.
    ParticleSystem& ps = fx.AddComponent<ParticleSystem>(); // plays on awake
    ps.SetLoop(false);
    ps.SetDuration(1);
    ps.SetStartLifetime(0.5f);
    ps.SetRateOverTime(20);
    ps.SetStopAction(ParticleSystemStopAction::Callback);
    int stopped = 0;
    ps.onStopped.Add([&](ParticleSystem&) { ++stopped; });
    EXPECT_TRUE(ps.isPlaying());

    // 20 per second over 0.5 s makes 10. With a lifetime of 0.5 s hardly any can have died yet,
    // and the tolerance of 1 covers the step at the boundary.
    StepSeconds(0.5, 0.02);
    EXPECT_TRUE(ps.isEmitting());
    EXPECT_NEAR(ps.particleCount(), 10, 1);
    // At 1.1 s emission has ended, but a particle born near 1.0 s lives until about 1.5 s. By 1.7
    // s the last is gone, and the system no longer counts as playing.
    StepSeconds(0.6, 0.02);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()); // particles still alive
    StepSeconds(0.6, 0.02);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(stopped, 1);
    StepSeconds(1, 0.02);
    EXPECT_EQ(stopped, 1);
}

TEST_F(MediaParticles, StopEmitAndDisableAction)
{
    SceneObject& fx = Make("Fx");
    SceneObject& child = Make("Flame");
    child.transform().SetParent(&fx.transform());
    ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
    ParticleSystem& flame = child.AddComponent<ParticleSystem>();
    ps.SetStopAction(ParticleSystemStopAction::Disable);
    ps.SetStartLifetime(0.2f);
    StepFrames(5);
    // Unlike a system that runs out by itself, a stopped one is no longer playing at once. The
    // Disable action still waits for the last particle, 0.2 s at most.
    ps.Stop(); // with children
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(flame.isPlaying());
    EXPECT_TRUE(fx.activeSelf()); // particles still alive
    StepSeconds(0.3, 0.02);
    EXPECT_FALSE(fx.activeSelf());

    fx.SetActive(true); // play on awake again
    EXPECT_TRUE(ps.isPlaying());
    // Clears at once, so the counts below hold only what Emit adds, and Emit works on a stopped
    // system.
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps.Emit(5);
    EXPECT_EQ(ps.particleCount(), 5);
    ps.SetMaxParticles(6);
    ps.Emit(5);
    EXPECT_EQ(ps.particleCount(), 6);
    Time::SetTimeScale(0);
    StepSeconds(1, 0.02);
    EXPECT_EQ(ps.particleCount(), 6); // scaled time stands still
}

class MediaRenderers : public zk::testkit::TestWorld
{
};

TEST_F(MediaRenderers, LinePointsAreBoundsChecked)
{
    LineRenderer& line = Make("Rope").AddComponent<LineRenderer>();
    line.SetPositionCount(501);
    line.SetPosition(500, {1, 2, 3});
    EXPECT_EQ(line.GetPosition(500), Vector3(1, 2, 3));
    EXPECT_EQ(line.GetPosition(0), Vector3());
    // With 501 points the last index is 500, so this write is dropped with an error. The read at
    // -1 gives the second error.
    line.SetPosition(501, {9, 9, 9});
    EXPECT_EQ(line.GetPosition(-1), Vector3());
    EXPECT_EQ(log().Errors().size(), 2u);
    line.SetPositionCount(0);
    EXPECT_EQ(line.positionCount(), 0);
}

TEST_F(MediaRenderers, TrailRecordsMovesAndForgetsOldPoints)
{
    SceneObject& o = Make("Enemy");
    TrailRenderer& trail = o.AddComponent<TrailRenderer>();
    trail.SetTime(0.5f);
    // Ten frames of 0.02 s span 0.2 s, less than the 0.5 s a point lives, so one point per frame
    // remains.
    for (int i = 0; i < 10; ++i)
    {
        o.transform().Translate({0.2f, 0, 0}, Space::World);
        StepFrames(1, 0.02);
    }
    EXPECT_EQ(trail.positionCount(), 10);
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
    trail.SetEmitting(false);
    o.transform().Translate({1, 0, 0}, Space::World);
    StepFrames(1, 0.02);
    EXPECT_EQ(trail.positionCount(), 0);
    trail.SetEmitting(true);
    StepFrames(1, 0.02);
    StepSeconds(1, 0.02); // standing still: the old points age out, only the current one stays
    ASSERT_EQ(trail.positionCount(), 1);
    EXPECT_EQ(trail.GetPosition(0), o.transform().position());
}

TEST_F(MediaRenderers, VideoPlaysItsLengthInRealTimeAndReportsTheEnd)
{
    VideoClip clip("flight", 1.0);
    VideoPlayer& player = Make("Video").AddComponent<VideoPlayer>();
    int ends = 0;
    player.loopPointReached.Add([&](VideoPlayer&) { ++ends; });
    // Has no effect without a clip, so Play is called again once the clip is set.
    player.Play();
    EXPECT_FALSE(player.isPlaying()); // no clip
    player.SetClip(&clip);
    Time::SetTimeScale(0); // the video clock ignores the time scale
    player.Play();
    StepSeconds(0.5, 0.02);
    EXPECT_NEAR(player.time(), 0.5, 0.03);
    StepSeconds(0.6, 0.02);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.isPlaying());

    player.Stop();
    player.SetIsLooping(true);
    player.Play();
    // Ends fall at 1.0 s and 2.0 s, which adds 2 to the 1 counted before; at 2.5 s the third round
    // is running.
    StepSeconds(2.5, 0.02);
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(MediaRenderers, TexturePngRoundTripKeepsTheSize)
{
    Texture2D& t = Texture2D::Create(5, 3);
    t.SetPixel(1, 1, Color::red());
    const std::vector<uint8_t> png = t.EncodeToPNG();
    // Made at another size, so 5 x 3 can only come from the PNG.
    Texture2D& back = Texture2D::Create(2, 2);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 3);
    EXPECT_FALSE(back.LoadImage({1, 2, 3}));
    // Three bytes cannot fill 5 x 3 = 15 pixels.
    EXPECT_FALSE(t.LoadRawTextureData({1, 2, 3}));
}

} // namespace
} // namespace engine
