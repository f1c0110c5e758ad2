// The function-name lists: the names a formula may use for functions, with their codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalmor {

// Names with their codes, in list order, found without regard to letter case.
class TKaAbstractFunctionList {
  public:
    virtual ~TKaAbstractFunctionList() = default;
    TKaAbstractFunctionList(const TKaAbstractFunctionList&) = delete;
    TKaAbstractFunctionList& operator=(const TKaAbstractFunctionList&) = delete;

    int Count() const { return static_cast<int>(Functions_.size()); }
    const std::string& Name(int position) const;
    // The position of name in the list, or -1; letter case is ignored.
    int FindFunction(std::string_view name) const;
    std::uint16_t FunctionCode(int position) const;

  protected:
    TKaAbstractFunctionList() = default;
    // Appends the (name, code) pairs of the list; run once by Fill.
    virtual void FillFunctions() = 0;
    void AddFunction(std::string name, std::uint16_t code);
    // FillFunctions, then the sorted index; the concrete class calls it from its constructor.
    void Fill();

  private:
    struct Entry {
        std::string Name;
        std::uint16_t Code;
    };
    std::vector<Entry> Functions_;
    std::vector<int> NameIndex_; // positions, sorted by name without regard to letter case
};

// The 34 function names of real formulas (two of them, Int and Trunc, for one code).
class TKaRealFunctionList : public TKaAbstractFunctionList {
  public:
    TKaRealFunctionList() { Fill(); }

  protected:
    void FillFunctions() override;
};

// The engine's one function list.
const TKaAbstractFunctionList& FunctionList();

} // namespace kalmor
