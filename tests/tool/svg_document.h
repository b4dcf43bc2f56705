/*
 * Turns XML text into a tree of plain values that tests can search by element name, class or id.
 * ParseXml lets libxml2 read the text, ToElement copies its nodes recursively, and the libxml2
 * document is freed before the caller sees the result. The searches return pointers into the tree,
 * so the root has to outlive them and stay unchanged.
 */
#ifndef CORVANE_TESTS_TOOL_SVG_DOCUMENT_H
#define CORVANE_TESTS_TOOL_SVG_DOCUMENT_H

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

// An XML document read with libxml2 into plain elements, so tests can look for what they expect.
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;  // the element's own text, without that of its children
    std::vector<XmlElement> children;

    std::string Attribute(const std::string& key) const
    {
        auto found = attributes.find(key);
        return found == attributes.end() ? std::string() : found->second;
    }
    // An absent or non-numeric attribute gives 0, so a misspelt key looks like a real zero.
    double Number(const std::string& key) const { return std::atof(Attribute(key).c_str()); }

    // Every element below this one (and this one) with the given name and class ("" for any).
    void Find(const std::string& element, const std::string& cls,
              std::vector<const XmlElement*>& out) const
    {
        if (name == element && (cls.empty() || Attribute("class") == cls))
            out.push_back(this);
        for (const XmlElement& child : children)
            child.Find(element, cls, out);
    }
    std::vector<const XmlElement*> All(const std::string& element, const std::string& cls = "") const
    {
        std::vector<const XmlElement*> out;
        Find(element, cls, out);
        return out;
    }
    const XmlElement* ById(const std::string& id) const
    {
        // Depth first, the element itself before its children: with duplicate ids the first in
        // document order wins.
        if (Attribute("id") == id)
            return this;
        for (const XmlElement& child : children)
            if (const XmlElement* found = child.ById(id))
                return found;
        return nullptr;
    }
};

inline XmlElement ToElement(xmlNode* node)
{
    XmlElement element;
    element.name = reinterpret_cast<const char*>(node->name);
    for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        // libxml2 allocates this string, so it is copied into the map and then released with
        // xmlFree.
        xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
        element.attributes[reinterpret_cast<const char*>(attribute->name)] =
            value ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
    }
    for (xmlNode* child = node->children; child; child = child->next) {
        // Text pieces around child elements are joined into one string; comments and CDATA
        // sections are left out.
        if (child->type == XML_ELEMENT_NODE)
            element.children.push_back(ToElement(child));
        else if (child->type == XML_TEXT_NODE && child->content)
            element.text += reinterpret_cast<const char*>(child->content);
    }
    return element;
}

// Parses text; false with *error set when it is not well-formed XML.
inline bool ParseXml(const std::string& text, XmlElement* root, std::string* error)
{
    // The flags forbid network access and keep libxml2 from printing, since the message goes to
    // the caller through error.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "plot.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlError* last = xmlGetLastError();
        *error = last && last->message ? last->message : "not XML";
        return false;
    }
    *root = ToElement(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return true;
}

#endif
