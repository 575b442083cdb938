#ifndef VMX_SERVICES_IMPORTTOOLTREE_H
#define VMX_SERVICES_IMPORTTOOLTREE_H

#include <Standard_Handle.hxx>
#include <TCollection_HAsciiString.hxx>

#include <QString>

#include <vector>

//! Receiver of the assembly tree that the import task walks on the worker.
//! The item type belongs to the layer that shows the tree, above this one:
//! the task only hands over names, entries and ids, in walk order.
class ImportToolTree
{
public:
  virtual ~ImportToolTree() = default;

  //! Appends a new item to the children of theParent and returns the new
  //! item's index, to be given as the parent of its own children.
  //! @param theParent index returned earlier, or -1 for the tree root
  //! @param thePathId id object shared with the shown label (kept, not copied)
  virtual int AddItem(int theParent, const QString& theName, const QString& theEntry,
                      const opencascade::handle<TCollection_HAsciiString>& thePathId) = 0;
};

//! The tree built of Item nodes, owned here until TakeRoot() hands it over.
//! Item needs a constructor (name, entry, path id handle, parent pointer),
//! appendChild(Item*) and a destructor that deletes its children.
template <class Item> class ImportToolTreeOf : public ImportToolTree
{
public:
  //! The root: empty name, empty entry, a path id holding an empty text, no parent.
  ImportToolTreeOf()
  : myRoot(new Item(QString(), QString(), new TCollection_HAsciiString(""), nullptr))
  {
  }

  //! Deletes the tree unless it was taken.
  ~ImportToolTreeOf() override { delete myRoot; }

  ImportToolTreeOf(const ImportToolTreeOf&) = delete;
  ImportToolTreeOf& operator=(const ImportToolTreeOf&) = delete;

  //! An unknown parent index appends to the root; after TakeRoot() nothing is
  //! added and -1 is returned.
  int AddItem(int theParent, const QString& theName, const QString& theEntry,
              const opencascade::handle<TCollection_HAsciiString>& thePathId) override
  {
    if (myRoot == nullptr)
    {
      return -1;
    }
    Item* aParent = theParent >= 0 && size_t(theParent) < myItems.size() ? myItems[size_t(theParent)] : myRoot;
    Item* anItem = new Item(theName, theEntry, thePathId, aParent);
    aParent->appendChild(anItem);
    myItems.push_back(anItem);
    return int(myItems.size() - 1);
  }

  //! The root, or null once taken.
  const Item* Root() const { return myRoot; }

  //! Hands the tree over: the caller owns it; a second call returns null.
  Item* TakeRoot()
  {
    Item* aRoot = myRoot;
    myRoot = nullptr;
    myItems.clear();
    return aRoot;
  }

private:
  Item* myRoot;
  std::vector<Item*> myItems; //!< every item added, by index; owned through the root
};

#endif
