// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

#pragma once

// Owned HDF5 identifiers, closed with the call that matches their kind, so
// that a failure part way through the writing or reading of a trajectory
// leaks nothing.

#include <hdf5.h>
#include <utility>

namespace orlith
{

template <herr_t (*CloseId)(hid_t)> class THdf5Handle
{
  public:
    THdf5Handle() = default;
    // Takes `id`; a negative one, HDF5's failure, is held as invalid.
    explicit THdf5Handle(hid_t id) : Id(id) {}
    ~THdf5Handle() { Close(); }
    THdf5Handle(THdf5Handle&& other) noexcept : Id(std::exchange(other.Id, H5I_INVALID_HID)) {}
    THdf5Handle& operator=(THdf5Handle&& other) noexcept
    {
        if (this != &other)
        {
            Close();
            Id = std::exchange(other.Id, H5I_INVALID_HID);
        }
        return *this;
    }
    THdf5Handle(const THdf5Handle&) = delete;
    THdf5Handle& operator=(const THdf5Handle&) = delete;

    bool Valid() const { return Id >= 0; }
    hid_t Get() const { return Id; }

    // Closes now; false when HDF5 reports that the close failed (for a file,
    // that what it still held could not be written).
    bool Close()
    {
        const bool closed = !Valid() || CloseId(Id) >= 0;
        Id = H5I_INVALID_HID;
        return closed;
    }

  private:
    hid_t Id = H5I_INVALID_HID;
};

using THdf5File = THdf5Handle<H5Fclose>;
using THdf5Group = THdf5Handle<H5Gclose>;
using THdf5Dataset = THdf5Handle<H5Dclose>;
using THdf5Space = THdf5Handle<H5Sclose>;
using THdf5Type = THdf5Handle<H5Tclose>;
using THdf5Attribute = THdf5Handle<H5Aclose>;
using THdf5Properties = THdf5Handle<H5Pclose>;

} // namespace orlith
