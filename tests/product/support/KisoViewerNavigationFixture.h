#ifndef VMX_TESTS_PRODUCT_KISOVIEWERNAVIGATIONFIXTURE_H
#define VMX_TESTS_PRODUCT_KISOVIEWERNAVIGATIONFIXTURE_H

// The viewer item in a shown window, its 3D-mouse connection reached through
// the test entries of our navigation module, and the camera as the last
// frame drew it.

#include "ProductTestApp.h"
#include "product/KisoViewer.h"

#include "common/TestWaits.h"
#include "kinelib/KinelibDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <Bnd_Box.hxx>
#include <Graphic3d_CView.hxx>
#include <Graphic3d_Camera.hxx>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace KisoViewerNavigationKit
{

  inline QApplication& app() { return ProductTest::PlainGlApp(); }

  const int32_t THE_NO_DATA = int32_t(0x80040078u);
  const int32_t THE_ACCESSOR_FAILED = int32_t(0x80040005u);

  //! The test entries of the module the program loaded at start.
  struct Driver
  {
    VmxKlDriverCallFn Call = nullptr;
    VmxKlDriverButtonFn Button = nullptr;
    VmxKlDriverIdleFn Idle = nullptr;

    static const Driver& get()
    {
      static const Driver THE_DRIVER = []
      {
        Driver aDriver;
        void* aModule = dlopen("libvmxkinelib.so", RTLD_NOW | RTLD_NOLOAD);
        if (aModule != nullptr)
        {
          aDriver.Call = reinterpret_cast<VmxKlDriverCallFn>(dlsym(aModule, "VmxKlDriverCall"));
          aDriver.Button = reinterpret_cast<VmxKlDriverButtonFn>(dlsym(aModule, "VmxKlDriverButton"));
          aDriver.Idle = reinterpret_cast<VmxKlDriverIdleFn>(dlsym(aModule, "VmxKlDriverIdle"));
          dlclose(aModule);
        }
        return aDriver;
      }();
      return THE_DRIVER;
    }
  };

  //! The item with its connection's handle in reach.
  class ProbeViewer : public KisoViewer
  {
  public:
    KinelibHandle connectionHandle() const
    {
      return (Client()->Connection()->Handle)();
    } // parenthesised: OCCT has a Handle macro
  };

  class KisoViewerNavigationGl : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
      app();
      ASSERT_NE(Driver::get().Call, nullptr) << "the navigation module or its test entries were not loaded";
      myWindow.reset(new QQuickWindow());
      myWindow->resize(640, 480);
      myViewer = new ProbeViewer();
      myViewer->setParentItem(myWindow->contentItem());
      myViewer->setSize(QSizeF(640, 480));
      myWindow->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow.get()));
    }

    void TearDown() override
    {
      delete myViewer;
      myWindow.reset();
    }

    //! The accessor of theName called by the library's own thread.
    int32_t Library(const char* theName, bool theIsPut, KinelibValue& theValue)
    {
      return Driver::get().Call(myViewer->connectionHandle(), theName, theIsPut ? 1 : 0, &theValue);
    }

    //! Lets a few frames be drawn: the camera commands act in the render step.
    void Frames()
    {
      for (int aFrame = 0; aFrame < 3; ++aFrame)
      {
        myWindow->update();
        myWindow->grabWindow();
        QCoreApplication::processEvents();
      }
    }

    //! Frames until theCondition holds (orientations animate); false after 5 s.
    bool FramesUntil(const std::function<bool()>& theCondition)
    {
      QElapsedTimer aTimer;
      aTimer.start();
      while (!theCondition())
      {
        if (aTimer.elapsed() > 5000)
          return false;
        Frames();
        QTest::qWait(20);
      }
      return true;
    }

    void WaitForSample()
    {
      QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
      ASSERT_TRUE(myViewer->isModelLoaded() || aFinished.wait(TestWaits::LoadMs(20000)))
        << "the sample was never opened";
      QTest::qWait(50);
      ASSERT_TRUE(myViewer->isModelLoaded());
    }

    //! A value the module kept from the program's last write of theName.
    KinelibValue Kept(const char* theName)
    {
      KinelibValue aValue{};
      aValue.type = unset_type;
      EXPECT_EQ(myViewer->ReadValue(theName, &aValue), 0) << theName << " was never written";
      return aValue;
    }

    //! The box of the displayed scene, as the view computes it now.
    Bnd_Box SceneBox()
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      return myViewer->view->View()->MinMaxValues(false);
    }

    gp_Pnt RotationCentre()
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      return myViewer->navigation.rotationCenter;
    }

    //! The device pixel at which the live camera shows thePoint.
    QPointF PixelOf(const gp_Pnt& thePoint)
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      int aWidth = 0, aHeight = 0;
      myViewer->view->Window()->Size(aWidth, aHeight);
      const gp_Pnt aNdc = myViewer->view->Camera()->Project(thePoint);
      return QPointF((aNdc.X() + 1.0) * aWidth / 2.0, aHeight - 1 - (aNdc.Y() + 1.0) * aHeight / 2.0);
    }

    std::unique_ptr<QQuickWindow> myWindow;
    ProbeViewer* myViewer = nullptr;
  };
}

#endif
