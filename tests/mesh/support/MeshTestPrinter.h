#ifndef MeshTestPrinter_HeaderFile
#define MeshTestPrinter_HeaderFile

#include <Message_Gravity.hxx>
#include <Message_Printer.hxx>
#include <TCollection_AsciiString.hxx>

#include <string>
#include <vector>

//! Records what is sent to OCCT's default messenger while it is alive.
class MeshTestPrinter : public Message_Printer
{
public:
  struct Entry
  {
    std::string Text;
    Message_Gravity Gravity;
  };

  //! Registers a new printer with the default messenger; removed by Detach().
  static Handle(MeshTestPrinter) Attach();
  void Detach();

  std::vector<Entry> Entries;

protected:
  void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override;
};

//! Attaches a printer for the scope of a test.
class MeshTestPrinterScope
{
public:
  MeshTestPrinterScope()
  : Printer(MeshTestPrinter::Attach())
  {
  }
  ~MeshTestPrinterScope() { Printer->Detach(); }
  MeshTestPrinterScope(const MeshTestPrinterScope&) = delete;
  MeshTestPrinterScope& operator=(const MeshTestPrinterScope&) = delete;

  Handle(MeshTestPrinter) Printer;
};

#endif
