#include "app/RawMouseInput.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstring>
#include <vector>

#if defined(VMX_RAW_MOUSE_XCB)
#include <QX11Info>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
#endif

namespace
{
  //! xcb keeps a generic event's 32 bytes, then its own 4-byte sequence
  //! number, then what the server sent beyond the 32 bytes.
  constexpr size_t THE_XCB_HEAD_SIZE = 36;
  constexpr uint8_t THE_GE_GENERIC = 35;
  constexpr uint16_t THE_RAW_MOTION = 17;

  //! The fields of a raw event's head that are read here, at their offsets.
  struct RawHead
  {
    uint8_t responseType;
    uint8_t extension;
    uint32_t length;
    uint16_t eventType;
    uint16_t sourceId;
    uint16_t valuatorsLen;
  };

  RawHead readHead(const unsigned char* theBytes)
  {
    RawHead aHead;
    aHead.responseType = theBytes[0];
    aHead.extension = theBytes[1];
    std::memcpy(&aHead.length, theBytes + 4, 4);
    std::memcpy(&aHead.eventType, theBytes + 8, 2);
    std::memcpy(&aHead.sourceId, theBytes + 20, 2);
    std::memcpy(&aHead.valuatorsLen, theBytes + 22, 2);
    return aHead;
  }

  //! A fixed-point 32.32 value.
  double readFp3232(const unsigned char* theBytes)
  {
    int32_t anIntegral = 0;
    uint32_t aFraction = 0;
    std::memcpy(&anIntegral, theBytes, 4);
    std::memcpy(&aFraction, theBytes + 4, 4);
    return double(anIntegral) + double(aFraction) / 4294967296.0;
  }

  int bitCount(uint32_t theWord)
  {
    int aCount = 0;
    for (; theWord != 0; theWord &= theWord - 1)
    {
      ++aCount;
    }
    return aCount;
  }
}

bool RawMouseInput::Parse(const void* theEvent, uint8_t theOpcode, Motion& theMotion)
{
  if (theEvent == nullptr)
  {
    return false;
  }
  const unsigned char* aBytes = static_cast<const unsigned char*>(theEvent);
  const RawHead aHead = readHead(aBytes);
  if ((aHead.responseType & 0x7f) != THE_GE_GENERIC || aHead.extension != theOpcode
      || aHead.eventType != THE_RAW_MOTION)
  {
    return false;
  }
  // Valuator mask, then the values, then the raw (unaccelerated) values.
  const size_t anExtra = size_t(aHead.length) * 4;
  const size_t aMaskSize = size_t(aHead.valuatorsLen) * 4;
  if (aMaskSize > anExtra)
  {
    return false;
  }
  const unsigned char* aMask = aBytes + THE_XCB_HEAD_SIZE;
  int aNbValues = 0;
  std::vector<uint32_t> aWords(aHead.valuatorsLen);
  for (size_t aWord = 0; aWord < aWords.size(); ++aWord)
  {
    std::memcpy(&aWords[aWord], aMask + aWord * 4, 4);
    aNbValues += bitCount(aWords[aWord]);
  }
  if (aMaskSize + size_t(aNbValues) * 16 > anExtra)
  {
    return false;
  }
  const unsigned char* aRawValues = aMask + aMaskSize + size_t(aNbValues) * 8;
  const uint32_t aFirst = aWords.empty() ? 0 : aWords[0];
  const bool hasX = (aFirst & 1u) != 0;
  const bool hasY = (aFirst & 2u) != 0;
  if (!hasX && !hasY)
  {
    return false;
  }
  theMotion.device = aHead.sourceId;
  theMotion.dx = hasX ? readFp3232(aRawValues) : 0.0;
  theMotion.dy = hasY ? readFp3232(aRawValues + (hasX ? 8 : 0)) : 0.0;
  return true;
}

#if defined(VMX_RAW_MOUSE_XCB)

bool RawMouseInput::RegisterWindow(QWindow* theWindow, QString& theError)
{
  myIsRegistered = false;
  xcb_connection_t* aConn = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr;
  if (theWindow == nullptr || aConn == nullptr)
  {
    theError = QStringLiteral("no X11 connection");
    return false;
  }
  const xcb_query_extension_reply_t* anExt = xcb_get_extension_data(aConn, &xcb_input_id);
  if (anExt == nullptr || !anExt->present)
  {
    theError = QStringLiteral("no XInput extension");
    return false;
  }
  // A client may not ask for an older version than it announced before (Qt
  // did on this connection): ask for the newest known.
  xcb_input_xi_query_version_reply_t* aVersion =
    xcb_input_xi_query_version_reply(aConn, xcb_input_xi_query_version(aConn, 2, 4), nullptr);
  const bool hasXi2 = aVersion != nullptr && aVersion->major_version >= 2;
  free(aVersion);
  if (!hasXi2)
  {
    theError = QStringLiteral("no XInput 2");
    return false;
  }

  struct
  {
    xcb_input_event_mask_t head;
    uint32_t bits;
  } aMask;
  aMask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
  aMask.head.mask_len = 1;
  aMask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
  const xcb_window_t aRoot = xcb_window_t(QX11Info::appRootWindow(QX11Info::appScreen()));
  xcb_generic_error_t* anError =
    xcb_request_check(aConn, xcb_input_xi_select_events_checked(aConn, aRoot, 1, &aMask.head));
  if (anError != nullptr)
  {
    theError = QString::number(anError->error_code);
    free(anError);
    return false;
  }
  myConnection = aConn;
  myOpcode = anExt->major_opcode;
  myIsRegistered = true;
  return true;
}

bool RawMouseInput::IsRelative(int theDevice)
{
  const auto aKnown = myIsRelative.find(theDevice);
  if (aKnown != myIsRelative.end())
  {
    return aKnown->second;
  }
  bool isRelative = true;
  xcb_connection_t* aConn = static_cast<xcb_connection_t*>(myConnection);
  xcb_input_xi_query_device_reply_t* aReply =
    aConn == nullptr ? nullptr
                     : xcb_input_xi_query_device_reply(
                       aConn, xcb_input_xi_query_device(aConn, xcb_input_device_id_t(theDevice)), nullptr);
  if (aReply != nullptr)
  {
    for (xcb_input_xi_device_info_iterator_t anInfo = xcb_input_xi_query_device_infos_iterator(aReply); anInfo.rem > 0;
         xcb_input_xi_device_info_next(&anInfo))
    {
      for (xcb_input_device_class_iterator_t aClass = xcb_input_xi_device_info_classes_iterator(anInfo.data);
           aClass.rem > 0; xcb_input_device_class_next(&aClass))
      {
        if (aClass.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR)
        {
          continue;
        }
        const xcb_input_valuator_class_t* aValuator = reinterpret_cast<const xcb_input_valuator_class_t*>(aClass.data);
        if (aValuator->number <= 1 && aValuator->mode != XCB_INPUT_VALUATOR_MODE_RELATIVE)
        {
          isRelative = false;
        }
      }
    }
    free(aReply);
  }
  myIsRelative[theDevice] = isRelative;
  return isRelative;
}

#else

bool RawMouseInput::RegisterWindow(QWindow*, QString& theError)
{
  myIsRegistered = false;
  theError = QStringLiteral("built without XInput 2");
  return false;
}

bool RawMouseInput::IsRelative(int) { return true; }

#endif

bool RawMouseInput::Read(const void* theEvent, Motion& theMotion)
{
  if (!myIsRegistered || !Parse(theEvent, myOpcode, theMotion))
  {
    return false;
  }
  return IsRelative(theMotion.device);
}
