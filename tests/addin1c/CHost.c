/* A second host for the add-in, in plain C and sharing no header with it:
 * it reaches the component through raw tables of function pointers at the
 * places gcc's C++ ABI gives them on Linux (two entries per virtual
 * destructor, then the members in order; `this` goes first) and reads the
 * variants at fixed offsets for its bitness.
 *
 *   addin_chost_<arch> <library> <revision>
 *
 * Prints each failed check and exits with 1 when there was one. */

#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(__x86_64__)
/* Byte size of a variant and the places of its element count and type; the value itself starts at
   offset 0. */
enum { VariantSize = 64, CountOffset = 56, TypeOffset = 60 };
#elif defined(__i386__)
/* The same fields for 32 bits. A wrong offset here would make every check of a variant read
   unrelated bytes. */
enum { VariantSize = 52, CountOffset = 44, TypeOffset = 48 };
#else
#error "x86-64 or x86 only"
#endif
/* A text's length follows its pointer. */
enum { LengthOffset = sizeof(void*) };
/* Type codes as TypeOf returns them, with the flag bits already removed. */
enum { TypeI4 = 3, TypeBool = 11, TypePWStr = 22 };

/* Entries of the three component tables and of the host's own two. */
enum { InitEntry = 2, SetMemManagerEntry = 3, GetInfoEntry = 4, DoneEntry = 5 };
/* Numbering starts at 2 because the virtual destructor takes entries 0 and 1. The order has to
   follow the declaration order of the interface: one entry out of place would call another method
   with the wrong arguments. */
enum {
    RegisterExtensionAsEntry = 2, GetNPropsEntry = 3, FindPropEntry = 4, GetPropNameEntry = 5, GetPropValEntry = 6,
    SetPropValEntry = 7, IsPropReadableEntry = 8, IsPropWritableEntry = 9, GetNMethodsEntry = 10, FindMethodEntry = 11,
    GetMethodNameEntry = 12, GetNParamsEntry = 13, GetParamDefValueEntry = 14, HasRetValEntry = 15,
    CallAsProcEntry = 16, CallAsFuncEntry = 17
};
enum { SetLocaleEntry = 2 };

/* wchar_t has 32 bits on Linux, so the UTF-16 texts need a type of their own; the u"" literals
   match this one. */
typedef uint16_t wchar16;
/* A neutral type for table entries. C lets a function pointer be converted and converted back, but
   the call has to go through the function's real type, which is why each use casts to one of the
   types below. */
typedef void (*Entry)(void);

typedef const wchar16* (*GetClassNamesFn)(void);
typedef long (*GetClassObjectFn)(const wchar16* name, void** object);
typedef long (*DestroyObjectFn)(void** object);
typedef _Bool (*InitFn)(void* self, void* connection);
typedef _Bool (*SetMemManagerFn)(void* self, void* memory);
typedef long (*GetInfoFn)(void* self);
typedef void (*DoneFn)(void* self);
typedef _Bool (*RegisterExtensionAsFn)(void* self, wchar16** name);
typedef long (*CountFn)(void* self);
typedef long (*FindFn)(void* self, const wchar16* name);
typedef wchar16* (*NameFn)(void* self, long index, long alias);
typedef _Bool (*PropValFn)(void* self, long index, unsigned char* value);
typedef _Bool (*FlagFn)(void* self, long index);
typedef long (*GetNParamsFn)(void* self, long index);
typedef _Bool (*GetParamDefValueFn)(void* self, long method, long param, unsigned char* value);
typedef _Bool (*CallAsProcFn)(void* self, long index, unsigned char* params, long count);
typedef _Bool (*CallAsFuncFn)(void* self, long index, unsigned char* ret, unsigned char* params, long count);
typedef void (*SetLocaleFn)(void* self, const wchar16* locale);

static int failures = 0;

/* Counts a failure and carries on, so one run reports as many as it can. Code that depends on a
   checked result therefore needs its own test as well. */
static void Check(int ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

/* ---- The host's memory manager and connection ------------------------------ */

enum { MaxBlocks = 64 };

/* The table pointer has to stay the first member, since the library finds the methods through the
   first word of the object. A NULL slot in blocks is free, live counts the blocks handed out and
   not returned, and faults counts releases of a pointer that was not live. */
struct Memory {
    const Entry* table;
    void* blocks[MaxBlocks];
    int live;
    int faults;
};

/* Here too the table pointer has to come first. */
struct Connection {
    const Entry* table;
    int errors;
};

/* Fills both destructor entries. The host's objects live on the stack of main, so the add-in must
   not destroy them, and the run stops at once if it tries. */
static void Unused(void)
{
    fprintf(stderr, "FAILED: the add-in called a destructor of the host\n");
    abort();
}

static _Bool AllocMemory(struct Memory* self, void** block, unsigned long bytes)
{
    for (int i = 0; i < MaxBlocks; ++i) {
        if (self->blocks[i]) continue;
        /* malloc(0) may return NULL, which would look like a lack of memory and leave the slot
           marked free, so an empty request gets one byte. */
        self->blocks[i] = malloc(bytes ? bytes : 1);
        if (!self->blocks[i]) return 0;
        ++self->live;
        *block = self->blocks[i];
        return 1;
    }
    /* All 64 slots are taken; the add-in sees this as a failed allocation. */
    return 0;
}

static void Release(struct Memory* self, void* block)
{
    for (int i = 0; i < MaxBlocks; ++i) {
        /* Without the test of block, NULL would match the first free slot and lower live by
           mistake. */
        if (block && self->blocks[i] == block) {
            free(block);
            self->blocks[i] = NULL;
            --self->live;
            return;
        }
    }
    /* A block released twice, a foreign pointer and NULL all end here. The pointer is not passed
       to free, so the run goes on and the last checks report the fault. */
    ++self->faults;
}

static void FreeMemory(struct Memory* self, void** block)
{
    Release(self, *block);
    *block = NULL;
}

static int Owns(const struct Memory* self, const void* block)
{
    /* Only live blocks match: once released, a block is no longer owned. */
    for (int i = 0; i < MaxBlocks; ++i)
        if (block && self->blocks[i] == block) return 1;
    return 0;
}

static _Bool AddError(struct Connection* self, unsigned short code, const wchar16* source,
                      const wchar16* description, long status)
{
    /* Only the number matters: main expects no error at all by the end of the run. */
    ++self->errors;
    return 1;
}

/* Laid out as gcc lays out a C++ class's table: the offset to the object's
 * top and the type information (none here) before the entries the object
 * points at. */
static const Entry MemoryTable[] = {NULL, NULL, Unused, Unused, (Entry)AllocMemory, (Entry)FreeMemory};
static const Entry ConnectionTable[] = {NULL, NULL, Unused, Unused, (Entry)AddError};

/* ---- Texts and variants -------------------------------------------------------- */

static size_t Length(const wchar16* text)
{
    /* Counts 16-bit units, not bytes or characters, and needs a terminating zero. */
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

static int Equal(const wchar16* text, const wchar16* expected)
{
    /* A NULL text is simply unequal. The lengths are compared first, so memcmp stays inside both
       texts. */
    return text && Length(text) == Length(expected) &&
           memcmp(text, expected, Length(expected) * sizeof(wchar16)) == 0;
}

/* Whether the UTF-16 text holds an ASCII needle. */
static int Contains(const wchar16* text, size_t length, const char* needle)
{
    const size_t n = strlen(needle);
    /* Written as a sum because length - n would wrap round for a needle longer than the text; here
       the loop just does not run. */
    for (size_t at = 0; at + n <= length; ++at) {
        size_t i = 0;
        while (i < n && text[at + i] == (unsigned char)needle[i]) ++i;
        if (i == n) return 1;
    }
    return 0;
}

/* A variant in a block of exactly the host's size, so that a library that
 * writes past it is caught by the sanitizers. */
static unsigned char* NewVariant(void)
{
    /* Zeroed memory gives type 0, which the checks below take as an empty value. */
    return calloc(1, VariantSize);
}

static uint16_t TypeOf(const unsigned char* v)
{
    uint16_t type;
    /* Copied out with memcpy, as the block is plain bytes and reading it through another pointer
       type would break C's aliasing rules. */
    memcpy(&type, v + TypeOffset, sizeof type);
    /* Drops the four top bits, which hold flags: 0x4016 becomes 0x0016, that is 22, TypePWStr. */
    return (uint16_t)(type & 0x0FFF);
}

static int32_t I4Of(const unsigned char* v)
{
    int32_t value;
    memcpy(&value, v, sizeof value);
    return value;
}

/* Returns the pointer stored at the start of the variant and puts the length stored behind it into
   *length. The text is not copied, so it is valid only until its block is released. */
static wchar16* TextOf(const unsigned char* v, uint32_t* length)
{
    wchar16* data;
    memcpy(&data, v, sizeof data);
    memcpy(length, v + LengthOffset, sizeof *length);
    return data;
}

static Entry At(void* iface, int entry)
{
    /* The first word of an interface is the address of its table, already past the two leading
       words. */
    const Entry* table = *(const Entry* const*)iface;
    return table[entry];
}

/* ---- The run -------------------------------------------------------------------- */

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <library> <revision>\n", argv[0]);
        return 2;
    }
    /* Only 3 is told apart; the checks treat any other number as revision 4. */
    const int revision = atoi(argv[2]);
    /* RTLD_NOW makes an unresolved symbol fail here and not in the middle of the run. */
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "FAILED: dlopen: %s\n", dlerror());
        return 1;
    }
    GetClassNamesFn getClassNames = (GetClassNamesFn)dlsym(library, "GetClassNames");
    GetClassObjectFn getClassObject = (GetClassObjectFn)dlsym(library, "GetClassObject");
    DestroyObjectFn destroyObject = (DestroyObjectFn)dlsym(library, "DestroyObject");
    if (!getClassNames || !getClassObject || !destroyObject) {
        fprintf(stderr, "FAILED: the library lacks an export\n");
        return 1;
    }

    const wchar16* name = revision == 3 ? u"QZKelvo1C3" : u"QZKelvo1C4";
    Check(Equal(getClassNames(), name), "GetClassNames names the build's component");

    void* object = NULL;
    Check(getClassObject(name, &object) == 1L, "GetClassObject answers 1");
    if (!object) return 1;
    void* const init = object;
    /* The component has several base interfaces, each with its own table pointer, laid one after
       another: init at offset 0, lang one pointer further and the locale two. On x86-64 these are
       offsets 0, 8 and 16. */
    void* const lang = (char*)object + sizeof(void*);

    /* The + 2 skips the two leading words, so entries 0 and 1 are the destructors, 2 is
       AllocMemory and 3 is FreeMemory. */
    struct Memory memory = {MemoryTable + 2, {NULL}, 0, 0};
    struct Connection connection = {ConnectionTable + 2, 0};
    Check(((InitFn)At(init, InitEntry))(init, &connection), "Init");
    /* Has to come before the calls that return names or texts, which are expected in blocks from
       this manager. */
    Check(((SetMemManagerFn)At(init, SetMemManagerEntry))(init, &memory), "setMemManager");
    Check(((GetInfoFn)At(init, GetInfoEntry))(init) == 2000L, "GetInfo answers 2000");

    wchar16* registered = NULL;
    Check(((RegisterExtensionAsFn)At(lang, RegisterExtensionAsEntry))(lang, &registered),
          "RegisterExtensionAs");
    Check(Equal(registered, name) && Owns(&memory, registered),
          "RegisterExtensionAs names the component in host memory");
    /* A returned name belongs to the caller. Were it not released, live would still be above 0 at
       the end. */
    Release(&memory, registered);

    const FindFn findMethod = (FindFn)At(lang, FindMethodEntry);
    /* The English and the Russian name have to give the same index, and the calls below use these
       indexes directly. */
    Check(findMethod(lang, u"GetInterfaceRevision") == 0L, "FindMethod GetInterfaceRevision");
    Check(findMethod(lang, u"ПолучитьРевизиюИнтерфейса") == 0L, "FindMethod ПолучитьРевизиюИнтерфейса");
    Check(findMethod(lang, u"GetDescription") == 1L, "FindMethod GetDescription");
    Check(findMethod(lang, u"ПолучитьОписание") == 1L, "FindMethod ПолучитьОписание");
    Check(findMethod(lang, u"ПодтвердитьКМ") == 36L, "FindMethod ПодтвердитьКМ");
    const long missing = findMethod(lang, u"NoSuchMethod");
    if (missing != -1L) fprintf(stderr, "FindMethod of a missing name: %ld\n", missing);
    /* Compared as a whole long: on x86-64 a 32-bit -1 widened without its sign would arrive as
       4294967295 and fail. */
    Check(missing == -1L, "FindMethod of a missing name answers -1");

    const GetNParamsFn getNParams = (GetNParamsFn)At(lang, GetNParamsEntry);
    Check(getNParams(lang, 0) == 0L, "GetNParams of GetInterfaceRevision");
    Check(getNParams(lang, 1) == 1L, "GetNParams of GetDescription");
    Check(getNParams(lang, 36) == 3L, "GetNParams of ConfirmKM");

    /* The other entries of the language extension and the locale: the
     * registry's answers, no properties, no defaults. */
    Check(((CountFn)At(lang, GetNMethodsEntry))(lang) == 37L, "GetNMethods answers 37");
    /* Alias 1 asks for the Russian name. */
    wchar16* methodName = ((NameFn)At(lang, GetMethodNameEntry))(lang, 36, 1);
    Check(Equal(methodName, u"ПодтвердитьКМ") && Owns(&memory, methodName), "GetMethodName in host memory");
    Release(&memory, methodName);
    Check(((FlagFn)At(lang, HasRetValEntry))(lang, 36), "HasRetVal");
    Check(((CountFn)At(lang, GetNPropsEntry))(lang) == 0L, "GetNProps answers 0");
    Check(((FindFn)At(lang, FindPropEntry))(lang, u"Open") == -1L, "FindProp answers -1");
    Check(((NameFn)At(lang, GetPropNameEntry))(lang, 0, 0) == NULL, "GetPropName answers none");
    Check(!((FlagFn)At(lang, IsPropReadableEntry))(lang, 0) && !((FlagFn)At(lang, IsPropWritableEntry))(lang, 0),
          "IsPropReadable and IsPropWritable answer false");
    unsigned char* value = NewVariant();
    Check(!((PropValFn)At(lang, GetPropValEntry))(lang, 0, value) &&
              !((PropValFn)At(lang, SetPropValEntry))(lang, 0, value),
          "GetPropVal and SetPropVal answer false");
    Check(!((GetParamDefValueFn)At(lang, GetParamDefValueEntry))(lang, 1, 0, value), "GetParamDefValue answers false");
    /* The same variant went through all three refused calls, so one test shows that none of them
       left a type in it. */
    Check(TypeOf(value) == 0, "the value stays empty");
    free(value);
    /* Calls a method that has a result as a procedure; the result is dropped and no variant is
       passed for it. */
    Check(((CallAsProcFn)At(lang, CallAsProcEntry))(lang, 0, NULL, 0), "CallAsProc GetInterfaceRevision");
    void* const locale = (char*)object + 2 * sizeof(void*);
    ((SetLocaleFn)At(locale, SetLocaleEntry))(locale, u"ru_RU");

    const CallAsFuncFn callAsFunc = (CallAsFuncFn)At(lang, CallAsFuncEntry);
    unsigned char* ret = NewVariant();
    Check(callAsFunc(lang, 0, ret, NULL, 0), "CallAsFunc GetInterfaceRevision");
    Check(TypeOf(ret) == TypeI4, "GetInterfaceRevision answers an I4");
    /* The simulated class: revision 4 tells it a format of 40 or more. */
    Check(I4Of(ret) == (revision == 3 ? 3004 : 4004), "GetInterfaceRevision's value");

    unsigned char* description = NewVariant();
    /* Cleared so that the integer left by the previous call cannot pass for the new answer. An I4
       owns no memory, so nothing is lost. */
    memset(ret, 0, VariantSize);
    /* The parameters are an array of variants side by side; with a count of 1 a single variant
       will do. The method writes its text back into it. */
    Check(callAsFunc(lang, 1, ret, description, 1), "CallAsFunc GetDescription");
    Check(TypeOf(ret) == TypeBool && ret[0] != 0, "GetDescription answers true");
    uint32_t count = 0;
    memcpy(&count, description + CountOffset, sizeof count);
    Check(count == 0, "the element count stays 0");
    Check(TypeOf(description) == TypePWStr, "the description is a UTF-16 text");
    /* Checked again because Check does not stop the run: with another type, TextOf would take
       arbitrary bytes for a pointer. */
    if (TypeOf(description) == TypePWStr) {
        uint32_t length = 0;
        wchar16* text = TextOf(description, &length);
        Check(Owns(&memory, text), "the description is in host memory");
        Check(text && Length(text) == length, "the description's length is stored after its pointer");
        Check(text && Contains(text, length, "<?xml") && Contains(text, length, "<DriverDescription"),
              "the description is the document");
        Check(text && Contains(text, length, revision == 3 ? "(3.2)" : "(4.2)"), "the description names the revision");
        /* The text came from the host's manager and goes back there, whereas the variant itself
           came from calloc and goes to free. */
        Release(&memory, text);
    }
    free(description);
    free(ret);

    ((DoneFn)At(init, DoneEntry))(init);
    /* DestroyObject takes the address of the pointer and may change it, so it gets a copy. */
    void* copy = object;
    Check(destroyObject(&copy) == 0L, "DestroyObject answers 0");
    /* Tested only after the object is destroyed, so that blocks it held until then count as
       returned. */
    Check(memory.live == 0 && memory.faults == 0, "host memory all given back, none freed twice");
    Check(connection.errors == 0, "no error reported");
    /* Comes after the last call into the library, whose code may be unmapped from here on. */
    dlclose(library);
    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
